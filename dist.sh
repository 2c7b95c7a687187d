#!/usr/bin/env bash
# Builds every release artifact of the current commit into dist/ (or the folder given):
# the .deb of each Linux architecture, the fully static tarball of each, and the Windows
# .zip, with a SHA256SUMS file. Each artifact is one CMake workflow preset (configure,
# build, package); this script only runs them from scratch and collects what they pack.
# The bytes depend on the commit alone: times come from the last commit
# (SOURCE_DATE_EPOCH), and no build path or build time reaches a binary or an archive.
set -euo pipefail
cd "$(dirname "$0")"
out=$(realpath -m "${1:-dist}")

SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
export TZ=UTC LC_ALL=C
umask 022

presets=$(cmake --list-presets=workflow | sed -n 's/^  "\(release-[^"]*\)".*/\1/p')
rm -rf dist/.packages "$out"
mkdir -p "$out"
for preset in $presets; do
  echo "== $preset"
  cmake --workflow --preset "$preset" --fresh >/dev/null
  find "dist/.packages/$preset" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.tar.gz' -o -name '*.zip' \) \
    -exec cp {} "$out"/ \;
done
rm -rf dist/.packages
(cd "$out" && sha256sum -- *.deb *.tar.gz *.zip >SHA256SUMS)
cat "$out/SHA256SUMS"
