#pragma once
// Decodes one atlas page (lossless WebP as the packer writes it, or PNG; straight
// alpha) into a texture with premultiplied alpha, the form the renderer and the
// compositor blend with.

#include <filesystem>
#include <string>

namespace rt {

struct Texture;

// Throws AssetError naming `displayName` when the file cannot be read or decoded
// or its size is not the one the index gives.
void loadAtlasPage(Texture& tex, const std::filesystem::path& file, const std::string& displayName, int width,
                   int height);

// Checks the file's header now and leaves the decoding to the page's first use:
// asked for without waiting (Texture::fetch), the page is decoded on a worker
// thread and its pixels come in at a later ask; Texture::ensureLoaded waits for
// them. Once a renderer holds the pixels they may go (Texture::release) and are
// decoded again when needed. A page that fails to decode then says so on stderr
// once and draws nothing. `ahead`: start decoding now (the first screen's pages).
void deferAtlasPage(Texture& tex, const std::filesystem::path& file, const std::string& displayName, int width,
                    int height, bool ahead = false);

}  // namespace rt
