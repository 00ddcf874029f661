# check_files LISTING [PACKAGE]: every path that tests/install/installed-files names (for PACKAGE
# only, when given) is in LISTING, a file of paths relative to the prefix, one a line.
check_files() {
  local listing=$1 only=${2:-} package pattern missing=0
  while read -r package pattern; do
    case $package in ''|'#'*) continue ;; esac
    [ -n "$only" ] && [ "$package" != "$only" ] && continue
    if ! grep -qxE "$pattern" "$listing"; then
      echo "missing from ${only:-the install}: $pattern ($package)" >&2
      missing=1
    fi
  done < "$(dirname "${BASH_SOURCE[0]}")/installed-files"
  return $missing
}
