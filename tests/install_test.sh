#!/usr/bin/env bash
# Checks of what a user installs: the manual, the shell completions, the install tree, the
# .deb, the RPM, the static build's tarball and the Windows .zip. Usage:
#   install_test.sh CHECK SOURCE_DIR BUILD_DIR DEB_ARCH STATIC RPM_ARCH [SQLITE_EXTENSION]
# DEB_ARCH and RPM_ARCH are Debian's and RPM's names of the architecture the build targets,
# STATIC is ON for the fully static build, SQLITE_EXTENSION is where the SQLite extension
# installs under the prefix, when the build has one. Exit 77 means skipped.
set -euo pipefail
check=$1 source_dir=$2 build_dir=$3 deb_architecture=$4 static=$5 rpm_architecture=${6:-} sqlite_extension=${7:-}

words="uuid uuid7 ts tss tss2 hr hrr hrs hrs2 v va vs vss vsa vsa2 vssa vssa2"
sorted_words=$(tr ' ' '\n' <<<"$words" | sort | tr '\n' ' ')
installed_files="bin/mintid
bin/mintid-gen
bin/mintid-parse
share/bash-completion/completions/mintid
share/bash-completion/completions/mintid-gen
share/bash-completion/completions/mintid-parse
share/doc/mintid/changelog.gz
share/doc/mintid/copyright
share/fish/vendor_completions.d/mintid-gen.fish
share/fish/vendor_completions.d/mintid-parse.fish
share/fish/vendor_completions.d/mintid.fish
share/man/man1/mintid-gen.1.gz
share/man/man1/mintid-parse.1.gz
share/man/man1/mintid.1.gz
share/zsh/site-functions/_mintid
share/zsh/site-functions/_mintid-gen
share/zsh/site-functions/_mintid-parse"
if [ -n "$sqlite_extension" ]; then
  installed_files=$(printf '%s\n%s' "$sqlite_extension" "$installed_files" | LC_ALL=C sort)
fi
if [ "$static" = ON ]; then
  installed_files=$(printf 'LICENSE\nREADME.md\n%s' "$installed_files" | LC_ALL=C sort)
fi
parse_options="--fields --file --help --json --kinds --no-filename --noheadings --scan --snowflake --threads --to --version --with-filename"
gen_options="--at --count --help --snowflake --version --worker"
gen_kinds="datadog ksuid objectid pushid scru128 snowflake tid tsid typeid ulid uuid uuid1 uuid6 uuid7 w3c xid xray"

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
expect_words() {  # what, actual (any order, any separator)
  local actual
  actual=$(tr -s ' \n' '\n' <<<"$2" | grep -v '^$' | sort | tr '\n' ' ')
  [ "$actual" = "$sorted_words" ] || fail "$1 offers [$actual], not [$sorted_words]"
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

case $check in
  man)
    command -v groff >/dev/null || skip "groff is not installed"
    for page in mintid mintid-parse mintid-gen; do
      warnings=$(groff -ww -z -man "$source_dir/docs/$page.1" 2>&1)
      [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
    done
    for option in $parse_options; do
      name=${option#--}
      grep -qF -- "\\-\\-${name//-/\\-}" "$source_dir/docs/mintid-parse.1" \
        || fail "mintid-parse.1 does not describe $option"
    done
    for word in $words; do
      grep -q "^\.B $word\$" "$source_dir/docs/mintid.1" || fail "the manual has no entry for $word"
    done
    for option in $gen_options; do
      grep -qF -- "\\-\\-${option#--}" "$source_dir/docs/mintid-gen.1" || fail "mintid-gen.1 does not describe $option"
    done
    for kind in $gen_kinds; do
      grep -qE "^\.BR? ([a-z0-9]+ \", \" )?$kind( |\$)" "$source_dir/docs/mintid-gen.1" || fail "mintid-gen.1 has no entry for $kind"
    done
    ;;
  bash)
    # shellcheck disable=SC1090
    source "$source_dir/docs/completions/mintid.bash"
    COMP_WORDS=(mintid ""); COMP_CWORD=1; _mintid
    expect_words "bash, first word," "${COMPREPLY[*]}"
    COMP_WORDS=(mintid vs); COMP_CWORD=1; _mintid
    [ "${COMPREPLY[*]}" = "vs vss vsa vsa2 vssa vssa2" ] || fail "bash completes vs to ${COMPREPLY[*]}"
    COMP_WORDS=(mintid uuid ""); COMP_CWORD=2; _mintid
    [ "${#COMPREPLY[@]}" -eq 0 ] || fail "bash offers ${COMPREPLY[*]} after the first word"
    # shellcheck disable=SC1090
    source "$source_dir/docs/completions/mintid-parse.bash"
    COMP_WORDS=(mintid-parse 202403 --); COMP_CWORD=2; _mintid_parse
    [ "${COMPREPLY[*]}" = "--file --with-filename --no-filename --json --fields --noheadings --snowflake --scan --kinds --threads --to --help --version --" ] || fail "bash completes -- to ${COMPREPLY[*]}"
    read -ra COMP_WORDS <<<"mintid-parse --file $source_dir/docs/completions/mintid-parse.b"; COMP_CWORD=2; _mintid_parse
    [ "${COMPREPLY[*]}" = "$source_dir/docs/completions/mintid-parse.bash" ] || fail "bash completes a file to ${COMPREPLY[*]}"
    # Right after "=", bash's word is "=" itself: every value is offered.
    for words in "--to =" "--snowflake =" "--kinds ="; do
      read -ra COMP_WORDS <<<"mintid-parse $words"; COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _mintid_parse
      [ "${#COMPREPLY[@]}" -gt 8 ] || fail "bash offers [${COMPREPLY[*]}] after [$words]"
    done
    for words in "--snowflake d" "--snowflake = d"; do
      read -ra COMP_WORDS <<<"mintid-parse $words"; COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _mintid_parse
      [ "${COMPREPLY[*]}" = "discord" ] || fail "bash completes the epoch of [$words] to ${COMPREPLY[*]}"
    done
    for words in "--kinds ulid,uuid-n" "--kinds = ulid,uuid-n"; do
      read -ra COMP_WORDS <<<"mintid-parse --scan $words"; COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _mintid_parse
      [ "${COMPREPLY[*]}" = "ulid,uuid-nil" ] || fail "bash completes the kinds of [$words] to ${COMPREPLY[*]}"
    done
    read -ra COMP_WORDS <<<"mintid-parse --to unix-m"; COMP_CWORD=2; _mintid_parse
    [ "${COMPREPLY[*]}" = "unix-ms" ] || fail "bash completes the form of --to unix-m to ${COMPREPLY[*]}"
    COMP_WORDS=(mintid-parse -- --j); COMP_CWORD=2; _mintid_parse
    [ "${#COMPREPLY[@]}" -eq 0 ] || fail "bash offers options after --: ${COMPREPLY[*]}"
    # shellcheck disable=SC1090
    source "$source_dir/docs/completions/mintid-gen.bash"
    COMP_WORDS=(mintid-gen ""); COMP_CWORD=1; _mintid_gen
    [ "$(tr ' ' '\n' <<<"${COMPREPLY[*]}" | grep -v : | sort | tr '\n' ' ')" = "$gen_kinds " ] || fail "bash offers the kinds ${COMPREPLY[*]}"
    COMP_WORDS=(mintid-gen -n 5 u); COMP_CWORD=3; _mintid_gen
    [ "${COMPREPLY[*]}" = "uuid uuid7 uuid6 uuid1 ulid" ] || fail "bash completes u to ${COMPREPLY[*]}"
    COMP_WORDS=(mintid-gen --); COMP_CWORD=1; _mintid_gen
    [ "${COMPREPLY[*]}" = "--count --at --snowflake --worker --help --version --" ] || fail "bash completes -- to ${COMPREPLY[*]}"
    read -ra COMP_WORDS <<<"mintid-gen --snowflake ="; COMP_CWORD=2; _mintid_gen
    [ "${COMPREPLY[*]}" = "twitter discord instagram threads mastodon sony sonyflake" ] || fail "bash offers [${COMPREPLY[*]}] after --snowflake="
    for words in "--snowflake s" "--snowflake = s"; do
      read -ra COMP_WORDS <<<"mintid-gen $words"; COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _mintid_gen
      [ "${COMPREPLY[*]}" = "sony sonyflake" ] || fail "bash completes the layout of [$words] to ${COMPREPLY[*]}"
    done
    ;;
  fish)
    command -v fish >/dev/null || skip "fish is not installed"
    script="$source_dir/docs/completions/mintid.fish"
    expect_words "fish, first word," "$(fish -c "source '$script'; complete -C'mintid '" | cut -f1)"
    after=$(fish -c "source '$script'; complete -C'mintid uuid '")
    [ -z "$after" ] || fail "fish offers [$after] after the first word"
    parse_script="$source_dir/docs/completions/mintid-parse.fish"
    offered=$(fish -c "source '$parse_script'; complete -C'mintid-parse --'" | cut -f1 | sort | tr '\n' ' ')
    [ "$offered" = "$parse_options " ] || fail "fish offers [$offered] for mintid-parse"
    gen_script="$source_dir/docs/completions/mintid-gen.fish"
    offered=$(fish -c "source '$gen_script'; complete -C'mintid-gen --'" | cut -f1 | sort | tr '\n' ' ')
    [ "$offered" = "$gen_options " ] || fail "fish offers [$offered] for mintid-gen"
    offered=$(fish -c "source '$gen_script'; complete -C'mintid-gen '" | cut -f1 | sort | tr '\n' ' ')
    [ "$offered" = "$gen_kinds " ] || fail "fish offers the kinds [$offered]"
    ;;
  zsh)
    command -v zsh >/dev/null || skip "zsh is not installed"
    script="$source_dir/docs/completions/_mintid"
    zsh -n "$script" || fail "zsh cannot parse _mintid"
    # The completion's word list, as zsh itself splits it.
    offered=$(zsh -c 'lines=(${(f)"$(<$1)"}); entries=${(M)lines:#*"(("*}; entries=${entries#*\(\(}; entries=${entries%\)\)*}
                      for pair in ${(z)entries}; do print -r -- ${pair%%\\:*}; done' zsh "$script")
    expect_words "zsh, first word," "$offered"
    zsh -n "$source_dir/docs/completions/_mintid-parse" || fail "zsh cannot parse _mintid-parse"
    for option in $parse_options; do
      grep -q -- "$option" "$source_dir/docs/completions/_mintid-parse" || fail "_mintid-parse lacks $option"
    done
    zsh -n "$source_dir/docs/completions/_mintid-gen" || fail "zsh cannot parse _mintid-gen"
    for option in $gen_options $gen_kinds; do
      grep -q -- "$option" "$source_dir/docs/completions/_mintid-gen" || fail "_mintid-gen lacks $option"
    done
    ;;
  install)
    cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null
    actual=$(cd "$scratch/prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
    [ "$actual" = "$installed_files" ] || fail "installed files:
$actual"
    for program in mintid mintid-parse mintid-gen; do
      [ -x "$scratch/prefix/bin/$program" ] || fail "bin/$program is not executable"
    done
    ;;
  deb)
    command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed"
    command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps is not installed (Debian dpkg-dev)"
    (cd "$build_dir" && cpack -G DEB -B "$scratch/out" >/dev/null)
    deb=$(ls "$scratch"/out/mintid_*.deb)
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$deb_architecture" ] \
      || fail "the package is for $(dpkg-deb -f "$deb" Architecture), not $deb_architecture"
    [ "$(basename "$deb")" = "mintid_$(dpkg-deb -f "$deb" Version)_$deb_architecture.deb" ] \
      || fail "the package is named $(basename "$deb")"
    listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./usr/||' | LC_ALL=C sort)
    [ "$listed" = "$installed_files" ] || fail "the package holds:
$listed"
    dpkg-deb -f "$deb" Depends | grep -q '^libc6 (>= [0-9.]*)$' || fail "Depends is $(dpkg-deb -f "$deb" Depends)"
    [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
    [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
    # Debian's own checker: no error and no warning.
    if command -v lintian >/dev/null; then
      report=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $report"
    fi
    ;;
  rpm)
    command -v rpmbuild >/dev/null || skip "rpmbuild is not installed (Debian rpm)"
    (cd "$build_dir" && cpack -G RPM -B "$scratch/out" >/dev/null)
    package=$(ls "$scratch"/out/mintid-*.rpm)
    query() { rpm -qp --qf "$1" "$package"; }
    [ "$(query '%{ARCH}')" = "$rpm_architecture" ] || fail "the RPM is for $(query '%{ARCH}'), not $rpm_architecture"
    [ "$(basename "$package")" = "$(query 'mintid-%{VERSION}-%{RELEASE}.%{ARCH}.rpm')" ] \
      || fail "the RPM is named $(basename "$package")"
    # Fedora's places: the licence under licenses/, no Debian copyright file or changelog;
    # and no SQLite extension, which only Debian's package and the tarballs carry.
    rpm_files=$(sed -e '/^share\/doc\//d' -e '/\/sqlite3\/mintid\.so$/d' <<<"$installed_files"; echo share/licenses/mintid/LICENSE)
    listed=$(query '[%{FILEMODES:perms} %{FILENAMES}\n]' | awk '$1 !~ /^d/ { print $2 }' | sed 's|^/usr/||' | LC_ALL=C sort)
    [ "$listed" = "$(LC_ALL=C sort <<<"$rpm_files")" ] || fail "the RPM holds:
$listed"
    # It owns the folders no package it requires owns, and none of the file system's.
    owned=$(query '[%{FILEMODES:perms} %{FILENAMES}\n]' | awk '$1 ~ /^d/ { print $2 }' | LC_ALL=C sort | tr '\n' ' ')
    [ "$owned" = "/usr/share/bash-completion /usr/share/bash-completion/completions /usr/share/fish /usr/share/fish/vendor_completions.d /usr/share/licenses/mintid /usr/share/zsh /usr/share/zsh/site-functions " ] \
      || fail "the RPM owns the folders $owned"
    [ "$(rpm -qpL "$package")" = /usr/share/licenses/mintid/LICENSE ] || fail "licence files: $(rpm -qpL "$package")"
    [ "$(rpm -qpd "$package" | LC_ALL=C sort | tr '\n' ' ')" = "/usr/share/man/man1/mintid-gen.1.gz /usr/share/man/man1/mintid-parse.1.gz /usr/share/man/man1/mintid.1.gz " ] \
      || fail "documentation files: $(rpm -qpd "$package")"
    rpm -qp --requires "$package" | grep -q '^libc\.so\.6' || fail "the RPM does not require libc"
    [ "$(query '%{LICENSE}')" = MIT ] || fail "License is $(query '%{LICENSE}')"
    for tag in SUMMARY DESCRIPTION URL PACKAGER; do
      [ "$(query "%{$tag}")" != "(none)" ] || fail "no $tag"
    done
    rpm -qp --changelog "$package" | head -1 | grep -q -- " - $(query '%{VERSION}-%{RELEASE}')\$" \
      || fail "the changelog starts with $(rpm -qp --changelog "$package" | head -1)"
    if command -v rpmlint >/dev/null; then
      report=$(rpmlint -c "$source_dir/cmake/rpmlint.toml" "$package" 2>&1) || fail "rpmlint: $report"
      ! grep -E '^[^ ]+: [EW]: ' <<<"$report" || fail "rpmlint: $report"
    fi
    ;;
  tarball)
    (cd "$build_dir" && cpack -G TGZ -B "$scratch/out" >/dev/null)
    tarball=$(ls "$scratch"/out/mintid-*.tar.gz)
    top=$(basename "$tarball" .tar.gz)
    [[ $top =~ ^mintid-[0-9.]+-linux-$deb_architecture$ ]] || fail "the tarball is named $top.tar.gz"
    listed=$(tar -tzf "$tarball" | grep -v '/$' | sed "s|^$top/||" | LC_ALL=C sort)
    [ "$listed" = "$installed_files" ] || fail "the tarball holds:
$listed"
    tar -xzf "$tarball" -C "$scratch"
    for program in mintid mintid-parse mintid-gen; do
      if readelf -l "$scratch/$top/bin/$program" | grep -q 'program interpreter'; then
        fail "bin/$program in the tarball is not statically linked"
      fi
    done
    ;;
  zip)
    (cd "$build_dir" && cpack -G ZIP -B "$scratch/out" >/dev/null)
    listed=$(cd "$scratch/out" && cmake -E tar tf mintid-*.zip | grep -v '/$' | sed 's|^[^/]*/||' | sort)
    [ "$listed" = "$(printf 'LICENSE\nREADME.md\nmintid-gen.exe\nmintid-parse.exe\nmintid.exe')" ] || fail "the archive holds:
$listed"
    ;;
  *)
    fail "unknown check $check"
    ;;
esac
echo "ok: $check"
