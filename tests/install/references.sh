# check_references STAGE PREFIX: every file that an installed file points to is installed too.
# Documents (.md) point by their relative links; man pages by absolute paths under PREFIX, the
# prefix the build was configured for, which the staged tree STAGE stands in for.
check_references() {
  local stage=$1 prefix=$2 file target dangling=0
  while IFS= read -r file; do
    while IFS= read -r target; do
      target=${target%%#*}
      [ -z "$target" ] && continue
      if [ ! -e "$(dirname "$file")/$target" ]; then
        echo "${file#"$stage"/} links to $target, which is not installed" >&2
        dangling=1
      fi
    done < <(grep -oE '\]\([^)]+\)' "$file" | sed -E 's/^\]\((.*)\)$/\1/' | grep -vE '^[a-z]+:')
  done < <(find "$stage" -name '*.md')
  while IFS= read -r file; do
    while IFS= read -r target; do
      if [ ! -e "$stage${target#"$prefix"}" ]; then
        echo "${file#"$stage"/} names $target, which is not installed" >&2
        dangling=1
      fi
    done < <(zcat "$file" | sed 's/\\-/-/g' | grep -oE "$prefix/[A-Za-z0-9._/-]*[A-Za-z0-9_/]")
  done < <(find "$stage/share/man" -name '*.gz')
  return $dangling
}
