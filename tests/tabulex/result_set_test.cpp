// The result set: ordering by the sort key is ascending and stable over the whole signed range, whatever bytes
// the keys share.
#include "tabulex/result_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tabulex {
namespace {

// The keys in result order after sortByKey, each with the position it was produced at.
std::vector<std::pair<int64_t, std::string>> sorted(const std::vector<int64_t>& keys) {
  ResultSet result;
  for (std::size_t index = 0; index < keys.size(); ++index) {
    ResultRow& row = result.appendRow(1);
    row.setText(0, std::to_string(index));
    row.sortKey = keys[index];
  }
  result.sortByKey();
  std::vector<std::pair<int64_t, std::string>> order;
  for (int32_t index = 0; index < result.rowCount(); ++index) {
    const ResultRow& row = result.row(static_cast<std::size_t>(index));
    order.emplace_back(row.sortKey, std::string(row.text(0)));
  }
  return order;
}

std::vector<std::pair<int64_t, std::string>> expectedOrder(const std::vector<int64_t>& keys) {
  std::vector<std::pair<int64_t, std::string>> order;
  for (std::size_t index = 0; index < keys.size(); ++index) order.emplace_back(keys[index], std::to_string(index));
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& first, const auto& second) { return first.first < second.first; });
  return order;
}

TEST(ResultSet, SortByKeyIsAscendingAndStableOverTheSignedRange) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  std::mt19937_64 random(76);
  std::vector<int64_t> wide;
  for (int index = 0; index < 3000; ++index) wide.push_back(static_cast<int64_t>(random()));
  std::vector<int64_t> fewValues;  // many equal keys: the production order must survive
  for (int index = 0; index < 3000; ++index) fewValues.push_back(static_cast<int64_t>(random() % 7) - 3);
  const std::vector<std::vector<int64_t>> cases = {
      {},
      {5},
      {3, 1, 2, 1, 3, 0},
      {kMax, kMin, 0, -1, 1, kMin, kMax, -256, 256, 255, -255},
      {0x0100000000, 0x01, 0x0100000001, 0x00FFFFFFFF},  // keys that differ in far-apart bytes
      {7, 7, 7, 7},
      wide,
      fewValues,
  };
  for (const auto& keys : cases) EXPECT_EQ(sorted(keys), expectedOrder(keys)) << keys.size() << " keys";
}

TEST(ResultSet, SortedRowsKeepTheirTextsAfterTheNextResult) {
  ResultSet result;
  for (int64_t key : {3, 1, 2}) {
    ResultRow& row = result.appendRow(2);
    row.setText(0, std::to_string(key));
    row.setAbsent(1);
    row.sortKey = key;
  }
  result.sortByKey();
  result.rewind();
  std::vector<std::string> texts;
  while (char** row = result.nextRow()) {
    texts.emplace_back(row[0]);
    EXPECT_EQ(row[1], nullptr);
    EXPECT_EQ(row[2], nullptr);  // the array ends with a null entry
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "3"}));
  // A second, ordered result in the same set reuses the kept scratch rows.
  result.clear();
  for (int64_t key : {2, 1}) result.appendRow(1).sortKey = key;
  result.sortByKey();
  EXPECT_EQ(result.row(0).sortKey, 1);
  EXPECT_EQ(result.row(1).sortKey, 2);
}

}  // namespace
}  // namespace tabulex
