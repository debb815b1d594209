#!/usr/bin/env bash
# Line and branch coverage of the file readers reached by a corpus, measured
# with clang's source-based coverage: the fuzz targets are built with
# VELMORAN_FUZZ_COVERAGE=ON, run once over every input, and the readers'
# report is printed, followed by every line never run and every branch side
# never taken.
#
#   bash fuzz/coverage.sh             the committed inputs, tests/data/fuzz/<target>
#   bash fuzz/coverage.sh DIR...      DIR/<target> of each DIR instead (a stored
#                                     corpus, or tests/data/fuzz with the
#                                     inputs run.sh --new-inputs found)
set -euo pipefail
# shellcheck source=fuzz/lib.sh
source "$(dirname "$0")/lib.sh"

folders=("$@")
[ $# -gt 0 ] || folders=("$root/tests/data/fuzz")
readers=("$root/NURV/FILE/BMP.cpp" "$root/NURV/FILE/PCX.cpp" "$root/NURV/FILE/PAL.cpp"
         "$root/NURV/FILE/TIFF.cpp" "$root/NURV/stream.cpp")

fuzz_build "$out/build-coverage" -DVELMORAN_FUZZ_COVERAGE=ON
bin=$out/build-coverage/fuzz
profiles=$out/coverage
rm -rf "$profiles"
mkdir -p "$profiles"

objects=()
for t in "${targets[@]}"; do
  inputs=()
  for folder in "${folders[@]}"; do
    if [ -d "$folder/$t" ]; then inputs+=("$folder/$t"); fi
  done
  [ ${#inputs[@]} -gt 0 ] || continue
  # -runs=0: run every input once and stop.
  LLVM_PROFILE_FILE="$profiles/$t.profraw" "$bin/fuzz_$t" -runs=0 -max_len=$max_len "${inputs[@]}" \
    >"$profiles/$t.log" 2>&1 || { tail -n 20 "$profiles/$t.log" >&2; exit 1; }
  echo "fuzz_$t: $(find "${inputs[@]}" -type f | wc -l) inputs from ${inputs[*]}"
  objects+=(-object "$bin/fuzz_$t")
done
"llvm-profdata-$llvm_version" merge -sparse "$profiles"/*.profraw -o "$profiles/readers.profdata"

cd "$root"
"llvm-cov-$llvm_version" report "${objects[@]:1}" -instr-profile="$profiles/readers.profdata" \
  -show-region-summary=false -show-branch-summary "${readers[@]}"
"llvm-cov-$llvm_version" export "${objects[@]:1}" -instr-profile="$profiles/readers.profdata" \
  -format=text -skip-functions "${readers[@]}" >"$profiles/readers.json"
python3 "$here/uncovered.py" "$profiles/readers.json" "$root"
