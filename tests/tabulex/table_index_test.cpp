// The in-memory key index: after any mix of appends, key changes and removals (one by one, many at once
// and runs of rows) it finds exactly the rows a plain list of keys in file order holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "tabulex/table_index.h"

namespace tabulex::test {
namespace {

using Keys = std::vector<std::optional<int64_t>>;  // the key of every row in file order, nullopt for NULL

std::vector<int32_t> rowsOf(const Keys& keys, int64_t key) {
  std::vector<int32_t> rows;
  for (std::size_t row = 0; row < keys.size(); ++row) {
    if (keys[row] == key) rows.push_back(static_cast<int32_t>(row + 1));
  }
  return rows;
}

void expectSame(const KeyIndex& index, const Keys& keys, const char* step) {
  ASSERT_EQ(index.rowCount(), static_cast<int32_t>(keys.size())) << step;
  for (int64_t key = 0; key < 64; ++key) EXPECT_EQ(index.rowsWithKey(key), rowsOf(keys, key)) << step << " " << key;
}

TEST(KeyIndex, FindsWhatAListOfKeysHoldsAfterEveryChange) {
  std::mt19937 random(7);
  KeyIndex index;
  Keys keys;
  auto append = [&](std::size_t count) {
    for (std::size_t row = 0; row < count; ++row) {
      std::optional<int64_t> key;
      if (random() % 10 != 0) key = static_cast<int64_t>(random() % 64);
      index.appendRow(key.has_value(), key.value_or(0));
      keys.push_back(key);
    }
  };
  append(5000);
  expectSame(index, keys, "appended");
  for (int step = 0; step < 1500; ++step) {  // more single removals than the log keeps before folding
    auto row = static_cast<int32_t>(random() % keys.size()) + 1;
    const auto& key = keys[static_cast<std::size_t>(row - 1)];
    index.removeRow(row, key.has_value(), key.value_or(0));
    keys.erase(keys.begin() + row - 1);
    if (step % 3 == 0) append(1);
  }
  expectSame(index, keys, "removed one by one");
  for (int step = 0; step < 200; ++step) {
    auto row = static_cast<int32_t>(random() % keys.size()) + 1;
    auto& key = keys[static_cast<std::size_t>(row - 1)];
    std::optional<int64_t> changed;
    if (random() % 5 != 0) changed = static_cast<int64_t>(random() % 64);
    index.changeKey(row, key.has_value(), key.value_or(0), changed.has_value(), changed.value_or(0));
    key = changed;
  }
  expectSame(index, keys, "keys changed");
  for (std::size_t count : {std::size_t{10}, std::size_t{2000}}) {
    std::vector<KeyIndex::Removed> removed;
    Keys kept;
    for (std::size_t row = 0; row < keys.size(); ++row) {
      if (removed.size() < count && random() % 2 == 0) {
        removed.push_back({static_cast<int32_t>(row + 1), keys[row].has_value(), keys[row].value_or(0)});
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
      const auto& key = keys[static_cast<std::size_t>(row - 1)];
      index.removeRow(row, key.has_value(), key.value_or(0));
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

}  // namespace
}  // namespace tabulex::test
