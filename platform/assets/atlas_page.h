#pragma once
// Decodes one atlas page (a PNG with straight alpha) into a texture with
// premultiplied alpha, the form the renderer and the compositor blend with.

#include <filesystem>
#include <string>

namespace rt {

struct Texture;

// Throws AssetError naming `displayName` when the file cannot be read or decoded
// or its size is not the one the index gives.
void loadAtlasPage(Texture& tex, const std::filesystem::path& file, const std::string& displayName, int width,
                   int height);

// Checks the file's PNG header now and leaves the decoding to the page's first
// use (Texture::ensureLoaded). A page that fails to decode then says so on
// stderr once and draws nothing.
void deferAtlasPage(Texture& tex, const std::filesystem::path& file, const std::string& displayName, int width,
                    int height);

}  // namespace rt
