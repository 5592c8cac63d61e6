// The in-memory key index: after any mix of appends, key changes and removals (one by one, many at once
// and runs of rows) it finds exactly the rows a plain list of keys in file order holds, for keys held by many
// rows each and for keys nearly every row holds alone (negative ones too).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "tabulex/table_index.h"

namespace tabulex::test {
namespace {

using Keys = std::vector<std::optional<int64_t>>;  // the key of every row in file order, nullopt for NULL

// Every key held by a row and a few held by none.
void expectSame(const KeyIndex& index, const Keys& keys, const char* step) {
  ASSERT_EQ(index.rowCount(), static_cast<int32_t>(keys.size())) << step;
  std::map<int64_t, std::vector<int32_t>> rowsByKey;
  for (int64_t key : {int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{64}, INT64_MIN, INT64_MAX}) rowsByKey[key];
  for (std::size_t row = 0; row < keys.size(); ++row) {
    if (keys[row]) rowsByKey[*keys[row]].push_back(static_cast<int32_t>(row + 1));
  }
  for (const auto& [key, rows] : rowsByKey) {
    ASSERT_EQ(index.rowsWithKey(key), rows) << step << " " << key;
  }
}

class KeyIndexSpread : public ::testing::TestWithParam<int64_t> {};  // the count of different key values

TEST_P(KeyIndexSpread, FindsWhatAListOfKeysHoldsAfterEveryChange) {
  const int64_t spread = GetParam();
  std::mt19937 random(7);
  KeyIndex index;
  Keys keys;
  auto append = [&](std::size_t count) {
    for (std::size_t row = 0; row < count; ++row) {
      std::optional<int64_t> key;
      if (random() % 10 != 0) key = static_cast<int64_t>(random() % spread) - (spread > 64 ? spread / 2 : 0);
      index.appendRow(key.has_value(), key.value_or(0));
      keys.push_back(key);
    }
  };
  append(5000);
  expectSame(index, keys, "appended");
  for (int step = 0; step < 1500; ++step) {  // more single removals than the log keeps before folding
    auto row = static_cast<int32_t>(random() % keys.size()) + 1;
    index.removeRow(row);
    keys.erase(keys.begin() + row - 1);
    if (step % 3 == 0) append(1);
  }
  expectSame(index, keys, "removed one by one");
  for (int step = 0; step < 200; ++step) {
    auto row = static_cast<int32_t>(random() % keys.size()) + 1;
    auto& key = keys[static_cast<std::size_t>(row - 1)];
    std::optional<int64_t> changed;
    if (random() % 5 != 0) changed = static_cast<int64_t>(random() % spread) - (spread > 64 ? spread / 2 : 0);
    index.changeKey(row, changed.has_value(), changed.value_or(0));
    key = changed;
  }
  expectSame(index, keys, "keys changed");
  for (std::size_t count : {std::size_t{10}, std::size_t{2000}}) {
    std::vector<int32_t> removed;
    Keys kept;
    for (std::size_t row = 0; row < keys.size(); ++row) {
      if (removed.size() < count && random() % 2 == 0) {
        removed.push_back(static_cast<int32_t>(row + 1));
      } else {
        kept.push_back(keys[row]);
      }
    }
    index.removeRows(removed);
    keys = kept;
    expectSame(index, keys, count > 1000 ? "many removed at once" : "some removed at once");
    append(100);
    expectSame(index, keys, "appended after removals");
  }
  for (int round = 0; round < 2; ++round) {
    // Single removals still in the log when runs are removed: both numberings meet in one walk.
    for (int step = 0; step < 5; ++step) {
      auto row = static_cast<int32_t>(random() % keys.size()) + 1;
      index.removeRow(row);
      keys.erase(keys.begin() + row - 1);
    }
    std::vector<KeyIndex::RowRun> runs;
    Keys kept;
    for (std::size_t row = round == 0 ? 1 : 0; row < keys.size();) {  // round 1 removes the first row too
      std::size_t length = 1 + random() % 40;
      runs.push_back({static_cast<int32_t>(row + 1), static_cast<int32_t>(std::min(length, keys.size() - row))});
      row += length;
      std::size_t gap = 1 + random() % 40;
      for (std::size_t keptRow = row; keptRow < std::min(row + gap, keys.size()); ++keptRow) {
        kept.push_back(keys[keptRow]);
      }
      row += gap;
    }
    if (round == 0) kept.insert(kept.begin(), keys.front());
    index.removeRowRuns(runs);
    keys = kept;
    expectSame(index, keys, "runs removed");
    append(50);
    expectSame(index, keys, "appended after runs");
  }
}

// 64 values: long chains of rows per key. A wide spread: thousands of keys, most alone, so that slots are
// freed and refilled all over the key table.
INSTANTIATE_TEST_SUITE_P(KeyIndex, KeyIndexSpread, ::testing::Values(int64_t{64}, int64_t{1} << 20));

}  // namespace
}  // namespace tabulex::test
