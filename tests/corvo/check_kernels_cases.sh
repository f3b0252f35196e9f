#!/usr/bin/env bash
# The kernel check does catch what it looks for: a function of a copy outside its namespace, data of
# a copy's own, and a vector instruction outside the copies. Usage: check_kernels_cases.sh SOURCE_ROOT CXX
set -uo pipefail
source_root="$1" cxx="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
# expect NAME pass|fail SOURCE: SOURCE compiled as an AVX2 copy's object and linked into a program
expect() {
  local name="$1" want="$2" source="$3" tree="$scratch/$1"
  mkdir -p "$tree/engine/CMakeFiles/lib_avx2.dir"
  printf '%s\n' "$source" > "$tree/case.cpp"
  "$cxx" -O2 -march=x86-64-v3 -c "$tree/case.cpp" -o "$tree/engine/CMakeFiles/lib_avx2.dir/case.cpp.o" || { echo "FAILED: $name does not build"; failures=$((failures + 1)); return; }
  printf 'int main() { return 0; }\n' > "$tree/main.cpp"
  "$cxx" -O2 "$tree/main.cpp" "$tree/engine/CMakeFiles/lib_avx2.dir/case.cpp.o" -o "$tree/program"
  local got=pass
  bash "$source_root/scripts/check-kernels" "$tree" "$tree/program" > "$tree/out" 2>&1 || got=fail
  if [ "$got" != "$want" ]; then
    echo "FAILED: $name should $want:"; cat "$tree/out"
    failures=$((failures + 1))
  fi
}
expect namespaced pass 'namespace kernel_avx2 { int twice(int x) { return 2 * x; } }'
expect read_only_table pass 'namespace kernel_avx2 { extern const int table[4] = {1, 2, 3, 4}; }'
expect outside_namespace fail 'int twice(int x) { return 2 * x; }'
expect inline_outside fail 'inline int twice(int x) { return 2 * x; } int (*keep)(int) = twice;'
expect own_state fail 'namespace kernel_avx2 { int calls = 0; }'
expect vector_outside fail 'namespace kernel_avx2 { int sum(const int* p); }
extern "C" __attribute__((target("avx2"))) int summed(const int* p) { int s = 0; for (int i = 0; i < 64; ++i) s += p[i]; return s; }'
exit $((failures > 0))
