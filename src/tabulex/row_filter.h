// The WHERE list of a one-table statement in a form made for scanning many rows. The general evaluation
// (evaluateWhere) walks the clause list and works out both sides of every condition for every row; the common
// list of ANDed conditions that each compare a column of the table with a literal is decided here from the
// decoded column directly, with the same outcome, the same primary-key stop and the same evaluated flag. Any
// other list (OR, groups, joins, a literal on the left, two columns, the user table) goes through evaluateWhere.
//
// Built once per statement by SELECT, UPDATE and DELETE after the conditions are resolved; holds no pointer
// into the clause list, which the caller keeps alive and passes again to every call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tabulex/conditions.h"

namespace tabulex {

class RowFilter {
 public:
  RowFilter(const std::vector<ClauseNode>& conditions, const std::vector<TableCursor>& cursors);
  // What evaluateWhere(level, cursors, continueScan, evaluated, 0, conditions) returns, with the same effects
  // on continueScan and evaluated.
  bool accepts(int32_t level, std::vector<TableCursor>& cursors, bool& continueScan, bool& evaluated,
               std::vector<ClauseNode>& conditions) const;
  bool isCompiled() const { return m_compiled; }
  // The first row from rowNumber on that the list may accept, for a scan of a table with fixed rows: the rows
  // lying complete in the table's window are judged from their bytes, and those a condition rejects are passed
  // over without being decoded (rejecting a row has no other effect). Stops at a row it cannot judge there
  // (outside the window, a wrong length word, behind the row index's rows), which the caller reads as before.
  // A list that only compares the primary key goes on from a row outside the window in the row index's keys,
  // which hold what decoding the rows gives: the rejected rows there are not even read (the result may lie past
  // the window, at most one past the index's last row). rowNumber itself unless the list is compiled, and for a key
  // equality, which ends the scan where it holds.
  int32_t skipRejectedRows(const OpenTable& table, int32_t rowNumber) const;
  // Whether the rows of the table are judged from their bytes (as skipRejectedRows does); a row of it is then
  // accepted exactly when acceptsRowBytes says so.
  bool judgesRowBytes() const { return m_skipsRows; }
  // The row whose length word starts at row, judged from the bytes of the columns the tests compare.
  bool acceptsRowBytes(const OpenTable& table, const uint8_t* row) const;

 private:
  // The rows judged from the bytes of the table's window.
  int32_t skipInWindow(const OpenTable& table, int32_t rowNumber) const;

  struct Test {
    std::size_t column = 0;
    uint8_t op = 0;
    bool primaryKey = false;  // an equality that holds ends the scan
    int64_t value = 0;        // the literal's number: as resolved for a numeric column, else read from its text
    std::string text;         // the literal as compared (dates converted, scrambled), cut at its end mark
    char terminator = 0;      // the byte that ends a stored text: zero, scrambled for ENCRYPTED
  };

  bool m_compiled = false;
  bool m_skipsRows = false;     // compiled, no key equality, and the table's rows are fixed with column offsets
  bool m_keyTestsOnly = false;  // m_skipsRows, and every test compares the primary key column
  // m_keyTestsOnly with nothing but <, >, <= and >=: the keys accepted, from m_keyLow to m_keyHigh (both
  // included; empty when low is above high). The index's keys are then read in a walk of two comparisons each.
  bool m_keyRange = false;
  int64_t m_keyLow = 0;
  int64_t m_keyHigh = 0;
  std::vector<Test> m_tests;
};

}  // namespace tabulex
