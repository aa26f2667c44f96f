# shellcheck shell=bash
# Shared by the host's benchmarks (sourced): the 60-line song they export
# and the median of a column of numbers.

# A 60-line Chinese song, a line a second, 8 to 12 characters each.
write_bench_song() {
  local chars=(月 亮 代 表 我 的 心 你 问 爱 有 多 深 轻 轻 吻 已 经 打 动 情 也 真 教 思 念 到 如 今)
  local i j line
  {
    echo "[ti:bench]"
    for i in $(seq 0 59); do
      line=""
      for j in $(seq 0 $((8 + i % 5))); do line+=${chars[$(((i * 7 + j * 3) % ${#chars[@]}))]}; done
      printf '[%02d:%02d.00]%s\n' $((i / 60)) $((i % 60)) "$line"
    done
  } >"$1"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
