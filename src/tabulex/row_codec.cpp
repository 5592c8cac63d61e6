// Value encoding (see row_codec.h).
#include "tabulex/row_codec.h"

#include "tabulex/date_literals.h"
#include "tabulex/engine.h"
#include "tabulex/text_number.h"

namespace tabulex {

// Dates and times take two steps: the literal parser fills converted with the stored digits, which
// parseInt64 then reads as one number. Other types are parsed straight from the text.
int64_t numericFromText(const ColumnRecord& record, std::string_view text) {
  std::string converted;
  switch (record.type) {
    case kDate:
      parseDateLiteral(converted, text);
      return parseInt64(converted);
    case kTime:
      parseTimeLiteral(converted, text);
      return parseInt64(converted);
    case kDateTime:
      parseDateTimeLiteral(converted, text, false);
      return parseInt64(converted);
    case kTimestamp:
      parseDateTimeLiteral(converted, text, true);
      return parseInt64(converted);
    default:
      return parseInt64(text);
  }
}

std::string lowBytes(int64_t value, uint32_t byteCount) {
  std::string bytes(byteCount, '\0');
  auto raw = static_cast<uint64_t>(value);
  // Lowest byte first: 258 in 4 bytes gives 02 01 00 00. The bound of 8 keeps the shift below 64
  // bits, where it would be undefined; bytes past the eighth stay zero, even for negative values.
  for (uint32_t index = 0; index < byteCount && index < 8; ++index) {
    bytes[index] = static_cast<char>(raw >> (8 * index));
  }
  return bytes;
}

std::string encodeValue(const ColumnRecord& record, std::string_view text, uint32_t dataWidth) {
  if (record.type == kBlob) return std::string(text);
  if (record.numeric != 0) return lowBytes(numericFromText(record, text), dataWidth);
  // A text that fills dataWidth exactly is stored without a closing zero byte.
  std::string bytes(text.substr(0, dataWidth));
  bytes.resize(dataWidth, '\0');
  return bytes;
}

void appendField(std::string& row, const ColumnRecord& record, bool present, std::string data) {
  row.push_back(present ? 1 : 0);
  if (!present) {
    // Only the length of data counts here, so an absent value still needs data of the field's full
    // width.
    row.append(data.size(), '\0');
    return;
  }
  if (record.encrypted != 0) scrambleBytes(reinterpret_cast<uint8_t*>(data.data()), data.size());
  row += data;
}

bool reachesAutoIncrement(const ColumnRecord& record, int64_t value) {
  // A signed column's negative value lies below every counter; an unsigned column stores it as a large number.
  if (record.isUnsigned == 0 && value < 0) return false;
  return static_cast<uint64_t>(value) >= record.nextAutoIncrement;
}

// True only if the counter changed: at counter 5, value 5 makes it 6, while value 4 leaves it.
bool raiseAutoIncrement(ColumnRecord& record, int64_t value) {
  if (!reachesAutoIncrement(record, value)) return false;
  auto stored = static_cast<uint64_t>(value);
  uint64_t next = stored + 1;
  if (next > UINT32_MAX) next = UINT32_MAX;  // the counter is 32-bit: saturate instead of wrapping to 0
  // Equal once the counter has saturated at UINT32_MAX.
  if (next <= record.nextAutoIncrement) return false;
  record.nextAutoIncrement = static_cast<uint32_t>(next);
  return true;
}

}  // namespace tabulex
