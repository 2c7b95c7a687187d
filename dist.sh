#!/usr/bin/env bash
# Builds every release artifact of the current commit into dist/ (or the folder given):
# the .deb and the RPM of each Linux architecture, the fully static tarball of each, the
# Windows .zip, the web page mintid-parse.html (which each of them holds too), the DuckDB
# extension duckdb/linux_amd64/mintid.duckdb_extension, the Python wheel and the npm package
# mintid-VERSION.tgz, with a SHA256SUMS file. Each is packed by one CMake workflow preset
# (configure, build, package; the .deb and the RPM by the same one); this script runs their
# steps from scratch and collects what they pack.
# The bytes depend on the commit alone: times come from the last commit
# (SOURCE_DATE_EPOCH), no build path or build time reaches a binary, and every archive
# lists its members sorted by name and owned by root. Needs GNU tar, zip, rpmbuild,
# Emscripten, npm for the DuckDB extension's header and the npm package, and Debian's
# python3-build.
set -euo pipefail
cd "$(dirname "$0")"
out=$(realpath -m "${1:-dist}")

SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
export TZ=UTC LC_ALL=C
umask 022

bash tests/sql/duckdb/install.sh
presets=$(cmake --list-presets=workflow | sed -n 's/^  "\(release-[^"]*\)".*/\1/p')
rm -rf "$out"
mkdir -p "$out"
# CPack packs in a folder of its own outside the tree, since rpmbuild cannot work in a path
# with a space in it, and the tree's may have one.
packing=$(mktemp -d)
trap 'rm -rf "$packing"' EXIT
# The web page first: every package holds it too.
echo "== web"
cmake --preset release-web --fresh >/dev/null
cmake --build --preset release-web >/dev/null
page=$PWD/build-release-web/mintid-parse.html
cp "$page" build-release-web/mintid-*.tgz "$out"/
for preset in $presets; do
  echo "== $preset"
  cmake --preset "$preset" --fresh -DMINTID_WEB_PAGE="$page" >/dev/null
  cmake --build --preset "$preset" >/dev/null
  # CPack's RPM generator names the file it writes for rpmbuild on standard error, even when
  # all is well.
  cpack --preset "$preset" -B "$packing/$preset" >/dev/null 2> >(grep -v '^CPackRPM: Will use GENERATED ' >&2)
  find "$packing/$preset" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.rpm' -o -name '*.tar.gz' -o -name '*.zip' \) \
    -exec cp {} "$out"/ \;
done

# The DuckDB extension, built with the amd64 packages; DuckDB takes its name from the file
# name, so the folder names the platform.
mkdir -p "$out/duckdb/linux_amd64"
cp build-release-packages-amd64/duckdb/linux_amd64/mintid.duckdb_extension "$out/duckdb/linux_amd64/"
# The Python wheel, built with them too (its zip's times are SOURCE_DATE_EPOCH's).
cp build-release-packages-amd64/python/mintid-*.whl "$out"/

# CPack's .deb is already sorted and owned by root, and its RPM takes its times from
# SOURCE_DATE_EPOCH (cmake/rpm.cmake); its tarballs and zips keep the order in
# which the file system lists the staged files, and the builder as owner. Those are packed
# again from the same files: sorted, owned by root, every time the commit's.
repack() {  # archive
  local archive=$1 staged
  staged=$(mktemp -d)
  cmake -E chdir "$staged" cmake -E tar xf "$archive"
  find "$staged" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  case $archive in
    *.tar.gz)
      (cd "$staged" && tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
        --format=gnu -cf - -- *) | gzip -9n >"$archive" ;;
    *.zip)
      rm "$archive"
      (cd "$staged" && find . -type f | sed 's|^\./||' | sort | zip -X -9 -q "$archive" -@) ;;
  esac
  rm -rf "$staged"
}
for archive in "$out"/*.tar.gz "$out"/*.zip; do
  repack "$archive"
done
(cd "$out" && sha256sum -- *.deb *.rpm *.tar.gz *.tgz *.zip *.whl *.html duckdb/*/*.duckdb_extension >SHA256SUMS)
cat "$out/SHA256SUMS"
