// Writing the library backup file: the groups, then every symbol with its
// drawing (loaded from the database when not in memory), then every
// component, each chunk closed by its own END, and a final END that closes
// nothing.
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "library/library_backup.h"
#include "library/library_database.h"
#include "library/sql_text.h"
#include "model/catalogue_records.h"
#include "model/chunk_writer.h"
#include "model/graph_data.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

constexpr std::uint8_t kBackupHeader[4] = {'D', 'B', '0', '1'};

// The largest text of one chunk, and of a drawing's element array.
constexpr std::size_t kTextLimit = 0xFFFF;
constexpr std::size_t kElementArrayLimit = 0xFFFFF;

std::span<const std::uint8_t> bytesOf(const char* text, std::size_t length) {
  return {reinterpret_cast<const std::uint8_t*>(text), length};
}

// The temporary file as the chunk writer's output.
class TempFileOutput final : public ChunkOutput {
 public:
  explicit TempFileOutput(TempFileWriter& file) : m_file(file) {}
  long long write(const std::uint8_t* bytes, std::size_t count) override {
    return m_file.write(bytes, count) ? static_cast<long long>(count) : -1;
  }

 private:
  TempFileWriter& m_file;
};

class BackupWriter {
 public:
  // `library` loads the drawings that are not in memory yet; without one
  // such a symbol is written as SYM and END alone. A symbol whose drawing
  // cannot be read is left out and named in `leftOut` (when given).
  BackupWriter(const LibraryLists& lists, LibraryDatabase* library, ChunkWriter& writer,
               std::vector<std::string>* leftOut)
      : m_lists(lists), m_library(library), m_writer(writer), m_leftOut(leftOut) {}

  int write();

 private:
  bool ok() const { return m_error == BackupError::Written; }
  bool fail(int error) {
    if (ok()) m_error = error;
    return false;
  }
  bool chunk(ChunkTag tag, std::span<const std::uint8_t> payload, std::size_t limit = kMaxChunkPayload);
  bool end() { return ok() && (m_writer.writeEnd() || fail(BackupError::WriteFailed)); }
  template <class Record>
  bool record(ChunkTag tag, const Record& value) {
    const auto bytes = encodeStored(value);
    return chunk(tag, bytes);
  }
  // A STR leaf with the text; nothing for a missing or empty text.
  bool text(const char* text, std::int64_t length) {
    if (text == nullptr || length <= 0) return ok();
    return chunk(ChunkTag::STR, bytesOf(text, static_cast<std::size_t>(length)), kTextLimit) && end();
  }
  bool text(const TextField& field) { return text(field.text.get(), field.length); }

  void writeGroup(const Gruppendefinition& group);
  void writeSymbol(Symboldefinition& symbol);
  void writeComponent(Bauteildefinition& part);
  void writeDrawing(const GraphDaten& drawing);

  LibraryLists m_lists;
  LibraryDatabase* m_library;
  ChunkWriter& m_writer;
  std::vector<std::string>* m_leftOut;
  int m_error = BackupError::Written;
};

bool BackupWriter::chunk(ChunkTag tag, std::span<const std::uint8_t> payload, std::size_t limit) {
  if (!ok()) return false;
  if (payload.size() > limit) return fail(BackupError::TooLarge);
  switch (m_writer.writeChunk(tag, payload)) {
    case ChunkWriteResult::Written:
      return true;
    case ChunkWriteResult::WriteFailed:
      return fail(BackupError::WriteFailed);
    case ChunkWriteResult::NothingWritten:
    case ChunkWriteResult::TooLarge:
      break;
  }
  return fail(BackupError::TooLarge);
}

int BackupWriter::write() {
  if (!m_writer.start(kBackupHeader)) return BackupError::WriteFailed;
  for (const Gruppendefinition* group = m_lists.groups; group != nullptr && ok(); group = group->next) {
    writeGroup(*group);
  }
  for (Symboldefinition* symbol = m_lists.symbols; symbol != nullptr && ok(); symbol = symbol->next) {
    writeSymbol(*symbol);
  }
  for (Bauteildefinition* part = m_lists.components; part != nullptr && ok(); part = part->next) {
    writeComponent(*part);
  }
  end();
  if (!ok()) return m_error;
  m_writer.releasePieceBuffer();
  return m_writer.flush() ? BackupError::Written : BackupError::WriteFailed;
}

void BackupWriter::writeGroup(const Gruppendefinition& group) {
  BackupGroupStored stored;
  stored.id = group.id;
  stored.ownerId = group.ownerId;
  stored.nameLength = group.nameLength;
  stored.art = group.art;
  std::uint8_t bytes[sizeof stored];
  std::memcpy(bytes, &stored, sizeof stored);
  if (!chunk(ChunkTag::GRP, bytes)) return;
  if (group.nameLength > 0 && !group.name.empty()) {
    const std::size_t length = std::min(static_cast<std::size_t>(group.nameLength), group.name.size());
    if (!text(group.name.data(), static_cast<std::int64_t>(length))) return;
  }
  end();
}

void BackupWriter::writeSymbol(Symboldefinition& symbol) {
  if (symbol.drawing == nullptr && m_library != nullptr &&
      m_library->LoadSymbolFromDatabase(&symbol, symbol.objectId, false) == nullptr) {
    // Its row stays in the library, where it can be deleted; the summary names it.
    if (m_leftOut != nullptr) {
      m_leftOut->push_back("Symbol \"" +
                           cp1252::toUtf8(std::string_view(symbol.name, FieldLength(symbol.name, sizeof symbol.name))) +
                           "\" (ID " + std::to_string(symbol.objectId) + ")");
    }
    return;
  }
  if (!record(ChunkTag::SYM, symbol)) return;
  if (symbol.drawing != nullptr) writeDrawing(*symbol.drawing);
  end();
}

// The library's list holds a component's name and group from the start; its
// data (types, numbers, sizes, symbol) is read at its first use. A component
// not used in this run is read now, or the backup would hold it empty and a
// restore would overwrite the library's row with that.
void BackupWriter::writeComponent(Bauteildefinition& part) {
  if (m_library != nullptr) {
    bool readable = true;
    LoadLibraryComponentOnce(part, [this, &readable](Bauteildefinition* entry) {
      Bauteildefinition* loaded = m_library->LoadComponentFromDatabase(entry, entry->objectId);
      readable = loaded != nullptr;
      return loaded;
    });
    if (!readable) {
      if (m_leftOut != nullptr) {
        m_leftOut->push_back("Bauteil \"" +
                             cp1252::toUtf8(std::string_view(part.name, FieldLength(part.name, sizeof part.name))) +
                             "\" (ID " + std::to_string(part.objectId) + ")");
      }
      return;
    }
  }
  if (record(ChunkTag::BTL, part)) end();
}

void BackupWriter::writeDrawing(const GraphDaten& drawing) {
  if (!record(ChunkTag::GRD, drawing)) return;
  if (!drawing.elements.empty()) {
    const std::vector<std::uint8_t> elements = encodeElementArray(drawing.elements);
    if (!chunk(ChunkTag::GRS, elements, kElementArrayLimit) || !end()) return;
  }
  if (!text(drawing.textBlock.data(), drawing.textBlockLength())) return;
  if (drawing.pageNamesLength() > 0) {
    const auto pageNames = bytesOf(drawing.pageNames.data(), drawing.pageNames.size());
    if (!chunk(ChunkTag::SEI, pageNames, kTextLimit) || !end()) return;
  }
  for (const Stiftdefinition* pen = drawing.pens; pen != nullptr && ok(); pen = pen->next) {
    if (record(ChunkTag::SIT, *pen)) end();
  }
  for (const Alternativtextdefinition* alt = drawing.altTexts; alt != nullptr && ok(); alt = alt->next) {
    if (record(ChunkTag::ALT, *alt) && text(alt->text)) end();
  }
  for (const Optionsdefinition* option = drawing.options; option != nullptr && ok(); option = option->next) {
    if (option->text.text == nullptr || option->text.length <= 0) continue;  // not stored without its text
    if (record(ChunkTag::OPT, *option) && text(option->text)) end();
  }
  for (const Parameterdefinition* parameter = drawing.parameters; parameter != nullptr && ok();
       parameter = parameter->next) {
    if (parameter->firstText.text == nullptr || parameter->firstText.length <= 0) continue;
    if (record(ChunkTag::PRA, *parameter) && text(parameter->firstText) && text(parameter->secondText)) end();
  }
  end();
}

}  // namespace

std::string backupErrorMessage(int error) {
  switch (error) {
    case BackupError::Written:
      return {};
    case BackupError::NoFileName:
      return "Es wurde kein Dateiname angegeben";
    case BackupError::WriteFailed:
      return "Fehler beim schreiben in die Datei";
    case BackupError::DatabaseQuery:
      return "Fehler beim Abfragen der Datenbank";
    case BackupError::NotCreated:
      return "Die Datei konnte nicht angelegt werden";
    default:
      return "Programmfehler oder nicht genug Speicher";
  }
}

int writeLibraryBackupStream(LibraryDatabase& library, ChunkOutput& output, std::vector<std::string>* leftOut) {
  ChunkWriter writer(output);
  return BackupWriter({library.groups(), library.symbols(), library.components()}, &library, writer, leftOut).write();
}

int writeLibraryBackupStream(const LibraryLists& lists, ChunkOutput& output) {
  ChunkWriter writer(output);
  return BackupWriter(lists, nullptr, writer, nullptr).write();
}

std::string backupLeftOutMessage(const std::vector<std::string>& leftOut) {
  std::string text = "Die Datenbank wurde gesichert.\nDiese Einträge sind beschädigt und fehlen in der Sicherung:";
  for (const std::string& line : leftOut) text += "\n" + line;
  return text;
}

int WriteLibraryBackup(LibraryDatabase& library, const std::string& fileName) {
  // The lists of a library not read at the start are empty: their backup would be an empty file that looks whole.
  if (library.unreadAtStart()) {
    library.ShowDatabaseError(0);
    return BackupError::DatabaseQuery;
  }
  int error = BackupError::Written;
  std::vector<std::string> leftOut;
  std::string systemError;  // the system's reason of a failed create or write
  if (fileName.empty()) {
    error = BackupError::NoFileName;
  } else {
    TempFileWriter file;
    if (!file.begin(fileName)) {
      error = BackupError::NotCreated;
    } else {
      TempFileOutput output(file);
      error = writeLibraryBackupStream(library, output, &leftOut);
      // Only a whole backup replaces the file; otherwise the temporary file
      // goes and an earlier backup stays.
      if (error == BackupError::Written && !file.commit()) error = BackupError::WriteFailed;
    }
    systemError = file.errorText();
  }
  if (error != BackupError::Written) {
    const bool fileError = error == BackupError::NotCreated || error == BackupError::WriteFailed;
    const std::string text = backupErrorMessage(error);
    currentUiServices().messageBox(fileError ? fileErrorMessage(text, fileName, systemError) : text, "Achtung Fehler!",
                                   MB_OK | MB_ICONWARNING);
  } else if (!leftOut.empty()) {
    currentUiServices().messageBox(backupLeftOutMessage(leftOut), "Datenbank sichern", MB_OK | MB_ICONWARNING);
  }
  return error;
}

}  // namespace kd
