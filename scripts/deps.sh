# Installs the Debian packages the build needs, when some are missing.
# Sourced by ./play and ./test.

ER_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libgles-dev libcurl4-openssl-dev
  libpugixml-dev libstb-dev nlohmann-json3-dev librsvg2-bin libwebp-dev
  libvorbis-dev libogg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
  clang libclang-rt-14-dev
)

er_missing_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]}"
}

er_install() {
  local missing
  missing=$(er_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "error: these packages are missing and there is no sudo to install them: $missing" >&2
      return 1
    fi
  fi
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

er_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}

# Configures (once) and builds one build folder: er_build DIR [cmake options...]
er_build() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  fi
  cmake --build "$dir" -j "$(er_jobs)"
}

# The source of a Debian package, unpacked once into DIR/<package>-<version>,
# for a build that cannot use the package's binaries (the browser build): the
# same version as the installed one, fetched and checked by apt from Debian's
# signed source index, with its own lists so the system's stay as they are.
# Prints the unpacked folder. er_debian_source PACKAGE SOURCE_NAME DIR
er_debian_source() {
  local pkg=$1 src=$2 dir=$3
  local version upstream
  version=$(dpkg-query -W -f='${Version}' "$pkg")
  upstream=${version#*:}
  upstream=${upstream%-*}
  local out="$dir/$src-$upstream"
  if [ ! -f "$out/.unpacked" ]; then
    local apt="$dir/apt"
    mkdir -p "$apt/lists/partial" "$apt/cache" "$apt/get"
    # The system's own Debian archives (those signed with Debian's archive
    # key, or listed for this release), as sources.
    local suite
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mkdir -p "$apt/parts"
    rm -f "$apt/parts/"*
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v RS= -v ORS='\n\n' '/debian-archive-keyring/ && /Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
        "$f" >>"$apt/parts/debian.sources"
    done
    : >"$apt/sources.list"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      awk -v s="$suite" '$1 == "deb" && $0 ~ (" " s " ") { $1 = "deb-src"; print }' "$f" >>"$apt/sources.list"
    done
    local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
                -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -qq)
    echo "Fetching the source of $src $version from Debian" >&2
    apt-get "${opts[@]}" update >&2
    (cd "$apt/get" && apt-get "${opts[@]}" source --download-only "$src=$version" >&2)
    rm -rf "$out" && mkdir -p "$out"
    tar -xzf "$apt/get/${src}_${upstream}.orig.tar.gz" -C "$out" --strip-components=1
    touch "$out/.unpacked"
  fi
  echo "$out"
}

# The fuzz targets: a Clang tree of its own with libFuzzer and the sanitizers.
er_build_fuzz() {
  local dir=build/fuzz
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DER_FUZZ=ON -DER_BENCHMARKS=OFF -DER_NATIVE=OFF >/dev/null
  fi
  cmake --build "$dir" --target er_fuzz_all -j "$(er_jobs)"
}
