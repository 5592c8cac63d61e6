// The dBASE III reader (see dbf_table.h).
#include "lists/dbf_table.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string_view>

#include "platform/core/file_io.h"
#include "platform/core/little_endian.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameBytes = 11;
constexpr std::uint8_t kTerminator = 0x0D;
constexpr std::uint8_t kDeleted = '*';

struct WantedField {
  std::string name;
  bool dropBlanks = false;
};

struct Field {
  std::size_t offset = 0;  // within the record, after the deletion flag
  std::size_t length = 0;
  bool selected = false;
  bool dropBlanks = false;
};

std::vector<WantedField> parseFieldList(const char* fieldList) {
  std::vector<WantedField> wanted;
  std::string_view rest(fieldList);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\r'), rest.size());
    std::string_view name = rest.substr(0, end);
    WantedField field;
    if (!name.empty() && name.back() == '@') {
      field.dropBlanks = true;
      name.remove_suffix(1);
    }
    field.name = std::string(name);
    wanted.push_back(std::move(field));
    rest.remove_prefix(end == rest.size() ? end : end + 1);
  }
  return wanted;
}

// dBASE III keeps a character field's length in bytes 16 and 17 (longer
// character fields); for every other type byte 17 is the decimal count.
std::size_t fieldLength(const std::uint8_t* descriptor) {
  return descriptor[11] == 'C' ? loadLe<std::uint16_t>(descriptor + 16) : descriptor[16];
}

std::string fieldText(const std::uint8_t* bytes, std::size_t length, bool dropBlanks) {
  std::string text(reinterpret_cast<const char*>(bytes), length);
  if (dropBlanks) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  } else {
    text.erase(text.find_last_not_of(' ') + 1);
  }
  return text;
}

}  // namespace

TextTableRows ReadDbfTable(const std::string& path, const char* fieldList, std::vector<std::string>* selectedNames) {
  TextTableRows table;
  if (selectedNames != nullptr) selectedNames->clear();
  try {
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes) || bytes.size() <= kHeaderSize) {
      currentUiServices().beep(0);
      return table;
    }
    const std::vector<WantedField> wanted =
        fieldList != nullptr ? parseFieldList(fieldList) : std::vector<WantedField>{};

    std::vector<Field> fields;
    std::size_t recordLength = 0;
    std::size_t position = kHeaderSize;
    bool terminated = false;
    // No dBASE writer makes a field of no bytes. Such fields would cost a
    // cell in every record without taking a byte of the file, so a few
    // thousand of them beside a one-byte field made a table of some
    // 100 KB take gigabytes; the descriptors count as damaged instead.
    bool emptyField = false;
    while (position < bytes.size()) {
      if (bytes[position] == kTerminator) {
        terminated = true;
        ++position;
        break;
      }
      if (bytes.size() - position < kDescriptorSize) break;  // a short read
      const std::uint8_t* descriptor = bytes.data() + position;
      const std::size_t nameLength = std::find(descriptor, descriptor + kNameBytes, std::uint8_t{0}) - descriptor;
      const std::string name(reinterpret_cast<const char*>(descriptor), nameLength);
      Field field;
      field.offset = recordLength;
      field.length = fieldLength(descriptor);
      emptyField = emptyField || field.length == 0;
      if (fieldList == nullptr) {
        field.selected = true;
      } else {
        const auto match = std::find_if(wanted.begin(), wanted.end(),
                                        [&name](const WantedField& entry) { return entry.name == name; });
        field.selected = match != wanted.end();
        field.dropBlanks = field.selected && match->dropBlanks;
      }
      if (field.selected) {
        ++table.columnCount;
        if (selectedNames != nullptr) selectedNames->push_back(name);
      }
      recordLength += field.length;
      fields.push_back(field);
      position += kDescriptorSize;
    }
    if (!terminated || emptyField || table.columnCount == 0 || recordLength == 0) return table;
    ++recordLength;  // the deletion flag

    // Records lie directly after the terminator; an incomplete one ends the table.
    for (std::size_t record = position; bytes.size() - record >= recordLength && record < bytes.size();
         record += recordLength) {
      const std::uint8_t* image = bytes.data() + record;
      if (image[0] == kDeleted) continue;
      TextTableRow row;
      row.reserve(static_cast<std::size_t>(table.columnCount));
      for (const Field& field : fields) {
        if (!field.selected) continue;
        if (1 + field.offset + field.length > recordLength) {
          row.emplace_back();
        } else {
          row.emplace_back(fieldText(image + 1 + field.offset, field.length, field.dropBlanks));
        }
      }
      table.rows.push_back(std::move(row));
      ++table.rowCount;
    }
  } catch (const std::bad_alloc&) {
    currentUiServices().beep(0);
  } catch (const std::length_error&) {
    currentUiServices().beep(0);
  }
  return table;
}

}  // namespace kd
