// Synchronising the library with a backup file or a project file: the
// header check, the structure check and handlers of the chunks that carry
// library records (groups, symbols with their drawings, components), and
// the two passes that keep a damaged file from changing anything.
//
// Each open chunk's level holds its context: the tag number of the main
// record it stands in (0 none, PRJ, SYM, BTL, ANL, BLT). A chunk's record is
// what its payload filled: the pending symbol (SYM), its drawing (GRD), the
// element array (GRS), a pen, alternative text, option or parameter, the
// pending component (BTL) or a file group (GRP).
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/library_backup.h"
#include "library/library_database.h"
#include "library/library_manager.h"
#include "model/catalogue_records.h"
#include "model/chunk_nesting.h"
#include "model/chunk_reader.h"
#include "model/graph_data.h"
#include "model/load_error_report.h"
#include "model/record_factories.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

using Payload = std::span<const std::uint8_t>;

constexpr std::uint8_t kContextPrj = chunkContext(ChunkTag::PRJ);
constexpr std::uint8_t kContextSym = chunkContext(ChunkTag::SYM);
constexpr std::uint8_t kContextBtl = chunkContext(ChunkTag::BTL);
constexpr std::uint8_t kContextAnl = chunkContext(ChunkTag::ANL);
constexpr std::uint8_t kContextBlt = chunkContext(ChunkTag::BLT);

constexpr std::size_t kElementSize = kStoredSize<GraphElement>;
// In project files of version 10 these element bytes (the flags) meant
// nothing yet.
constexpr std::size_t kVersion10FlagsOffset = 62;

bool isOneOf(ChunkTag tag, std::initializer_list<ChunkTag> tags) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void assignText(TextField& field, Payload payload) {
  field.text = std::make_unique<char[]>(payload.size() + 1);
  if (!payload.empty()) std::memcpy(field.text.get(), payload.data(), payload.size());
  field.text[payload.size()] = '\0';
  field.length = static_cast<std::int32_t>(payload.size());
}

template <std::size_t Size>
void terminate(char (&field)[Size]) {
  field[Size - 1] = '\0';
}

// Settings of one pass over the file.
struct SyncPass {
  bool backup = true;
  int version = 1;
  bool apply = false;  // take records over (the second pass)
  std::uint8_t mask = 4;
  std::uint64_t mainId = kUserEntriesKey;
};

class SyncFormat final : public ChunkFormatHandler {
 public:
  SyncFormat(LibraryDatabase& library, const SyncPass& pass, SyncCounters& counters)
      : m_library(library), m_pass(pass), m_counters(counters), m_accepted(pass.backup) {}
  ~SyncFormat() override = default;
  SyncFormat(const SyncFormat&) = delete;
  SyncFormat& operator=(const SyncFormat&) = delete;

  void makeRecord(ChunkReader& reader, ChunkStackEntry& entry, Payload payload) override;
  void chunkClosed(ChunkReader& reader, ChunkStackEntry& closed) override;
  std::string recordName(const ChunkStackEntry& entry) const override;

  std::size_t notEvaluatedCount() const { return m_notEvaluated; }

 private:
  // The record bytes a payload fills, or none.
  struct Target {
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
  };
  template <class Record>
  static Target stored(Record& record) {
    auto& bytes = static_cast<typename Record::Stored&>(record);
    return {reinterpret_cast<std::uint8_t*>(&bytes), sizeof bytes};
  }

  // False when the chunk is misplaced; `target` names the bytes to fill.
  bool handle(ChunkStackEntry& entry, ChunkStackEntry* parent, Payload payload, Target& target);
  bool handleText(ChunkStackEntry* parent, Payload payload);
  bool handleElements(ChunkStackEntry& entry, ChunkStackEntry* parent, Payload payload);
  void finish(ChunkStackEntry& entry);
  void takeOver(void* record, bool component);
  Gruppendefinition* fileGroups() const { return m_groups.empty() ? nullptr : m_groups.front().get(); }

  LibraryDatabase& m_library;
  const SyncPass& m_pass;
  SyncCounters& m_counters;
  ChunkReader* m_reader = nullptr;
  bool m_accepted;  // library records are accepted (backup: always; project: after PRJ)
  bool m_symbolTaken = false;
  std::size_t m_notEvaluated = 0;
  std::unique_ptr<Symboldefinition> m_symbol;
  std::unique_ptr<Bauteildefinition> m_component;
  BackupGroupStored m_groupImage;
  std::vector<std::unique_ptr<Gruppendefinition>> m_groups;  // linked through next, file order
};

void SyncFormat::makeRecord(ChunkReader& reader, ChunkStackEntry& entry, Payload payload) {
  m_reader = &reader;
  if (ChunkStackEntry* innermost = reader.top()) {
    const std::optional<ChunkTag> target =
        misplacedChunkTarget(entry.type, innermost->type, entry.level, ChunkFileReader::Synchronisation);
    if (target) {
      reader.report(entry, LoadErrorCode::MissingEnd);
      while (reader.top() != nullptr && reader.top()->type != *target) reader.popTop();
      if (reader.top() == nullptr && entry.type != ChunkTag::PRJ) {
        reader.report(entry, LoadErrorCode::Structure);
        reader.setErrorState();
        return;
      }
    }
  }
  if (entry.type == ChunkTag::BOX || entry.type == ChunkTag::IDL) {
    ++m_notEvaluated;
    reader.report(entry, LoadErrorCode::NotEvaluated);
    return;
  }
  Target target;
  if (!handle(entry, reader.top(), payload, target)) {
    entry.record = nullptr;
    reader.report(entry, LoadErrorCode::Create);
    reader.setErrorState();
    return;
  }
  if (target.bytes != nullptr && target.size > 0) {
    reader.copyPayload(entry, payload, std::span<std::uint8_t>(target.bytes, target.size));
    finish(entry);
  }
}

bool SyncFormat::handle(ChunkStackEntry& entry, ChunkStackEntry* parent, Payload payload, Target& target) {
  const ChunkTag parentType = parent != nullptr ? parent->type : ChunkTag::Unknown;
  void* parentRecord = parent != nullptr ? parent->record : nullptr;
  // The pending symbol's drawing when the parent is its GRD.
  GraphDaten* drawing = parentType == ChunkTag::GRD ? static_cast<GraphDaten*>(parentRecord) : nullptr;
  switch (entry.type) {
    case ChunkTag::PRJ:
      if (m_pass.backup || m_accepted) return false;
      m_accepted = true;
      entry.level = kContextPrj;
      return true;
    case ChunkTag::SYM:
      entry.level = kContextSym;
      if (!m_accepted) return false;
      if (m_symbol == nullptr) m_symbol = std::make_unique<Symboldefinition>();
      m_symbol->drawing.reset();
      m_symbol->favourite = 0;
      m_symbol->next = nullptr;
      m_symbolTaken = false;
      entry.record = m_symbol.get();
      target = stored(*m_symbol);
      return true;
    case ChunkTag::GRD:
      if (parentType != ChunkTag::SYM || parentRecord == nullptr || parentRecord != m_symbol.get()) return false;
      m_symbol->drawing = std::make_unique<GraphDaten>();
      entry.record = m_symbol->drawing.get();
      target = stored(*m_symbol->drawing);
      return true;
    case ChunkTag::GRS:
      if (parentType == ChunkTag::FUS || parentType == ChunkTag::ZCN) return true;
      return handleElements(entry, parent, payload);
    case ChunkTag::SEI:
      if (!chunkMayStandIn(entry.type, parentType)) return false;
      if (drawing != nullptr) drawing->pageNames.assign(payload.begin(), payload.end());
      return true;
    case ChunkTag::SIT: {
      if (parentType == ChunkTag::PRJ || (parentType == ChunkTag::GRD && drawing == nullptr)) return true;
      if (drawing == nullptr) return false;
      auto* pen = appendToList(drawing->pens, new Stiftdefinition);
      entry.record = pen;
      target = stored(*pen);
      return true;
    }
    case ChunkTag::ALT: {
      if (isOneOf(parentType, {ChunkTag::VSY, ChunkTag::STB}) || (parentType == ChunkTag::GRD && drawing == nullptr))
        return true;
      if (drawing == nullptr) return false;
      Alternativtextdefinition* alt = AddAltText(&drawing->altTexts, 0, nullptr, 0);
      if (alt == nullptr) return false;
      entry.record = alt;
      target = stored(*alt);
      return true;
    }
    case ChunkTag::OPT: {
      if (parentType == ChunkTag::GRD && drawing == nullptr) return true;
      if (drawing == nullptr) return false;
      Optionsdefinition* option = AddOption(&drawing->options, nullptr);
      if (option == nullptr) return false;  // every option bit is in use
      entry.record = option;
      target = stored(*option);
      return true;
    }
    case ChunkTag::PRA: {
      if (parentType == ChunkTag::GRD && drawing == nullptr) return true;
      if (drawing == nullptr) return false;
      Parameterdefinition* parameter = AddParameter(&drawing->parameters, nullptr, nullptr);
      if (parameter == nullptr) return false;
      entry.record = parameter;
      target = stored(*parameter);
      return true;
    }
    case ChunkTag::BTL:
      entry.level = kContextBtl;
      if (!m_accepted) return false;
      if (m_component == nullptr) m_component = std::make_unique<Bauteildefinition>();
      m_component->favourite = 0;
      m_component->next = nullptr;
      entry.record = m_component.get();
      target = stored(*m_component);
      return true;
    case ChunkTag::GRP: {
      if (!m_accepted) return false;
      auto group = std::make_unique<Gruppendefinition>();
      if (!m_groups.empty()) m_groups.back()->next = group.get();
      m_groups.push_back(std::move(group));
      entry.record = m_groups.back().get();
      m_groupImage = BackupGroupStored{};
      target = {reinterpret_cast<std::uint8_t*>(&m_groupImage), sizeof m_groupImage};
      return true;
    }
    case ChunkTag::ANL:
      if (!chunkMayStandIn(entry.type, parentType)) return false;
      entry.level = kContextAnl;
      return true;
    case ChunkTag::BLT:
      if (!chunkMayStandIn(entry.type, parentType)) return false;
      entry.level = kContextBlt;
      return true;
    default:
      if (isTextChunkTag(entry.type)) return handleText(parent, payload);
      return chunkMayStandIn(entry.type, parentType);
  }
}

bool SyncFormat::handleText(ChunkStackEntry* parent, Payload payload) {
  if (parent == nullptr) return false;
  if (parent->record == nullptr) return true;  // in a chunk without data: not used
  switch (parent->type) {
    case ChunkTag::GRD:
      static_cast<GraphDaten*>(parent->record)->textBlock.assign(payload.begin(), payload.end());
      return true;
    case ChunkTag::ALT:
      assignText(static_cast<Alternativtextdefinition*>(parent->record)->text, payload);
      return true;
    case ChunkTag::OPT:
      assignText(static_cast<Optionsdefinition*>(parent->record)->text, payload);
      return true;
    case ChunkTag::PRA: {
      auto* parameter = static_cast<Parameterdefinition*>(parent->record);
      if (parameter->firstText.text == nullptr) {
        assignText(parameter->firstText, payload);
      } else if (parameter->secondText.text == nullptr) {
        assignText(parameter->secondText, payload);
      } else {
        return false;
      }
      return true;
    }
    case ChunkTag::GRP: {
      // The name up to its first NUL, within the payload.
      auto* group = static_cast<Gruppendefinition*>(parent->record);
      const auto end = std::find(payload.begin(), payload.end(), std::uint8_t{0});
      group->name.assign(payload.begin(), end);
      group->nameLength = static_cast<std::int32_t>(group->name.size());
      return true;
    }
    default:
      return false;
  }
}

bool SyncFormat::handleElements(ChunkStackEntry& entry, ChunkStackEntry* parent, Payload payload) {
  if (parent == nullptr || parent->type != ChunkTag::GRD || parent->record == nullptr) return false;
  GraphDaten& drawing = *static_cast<GraphDaten*>(parent->record);
  const std::size_t count = payload.size() / kElementSize;
  if (count == 0) return true;
  if (count * kElementSize != payload.size()) m_reader->report(entry, LoadErrorCode::Size);
  std::vector<std::uint8_t> image(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(count * kElementSize));
  if (!m_pass.backup && m_pass.version == 10) {
    for (std::size_t offset = 0; offset < image.size(); offset += kElementSize) {
      image[offset + kVersion10FlagsOffset] = 0;
      image[offset + kVersion10FlagsOffset + 1] = 0;
    }
  }
  // Decoding clears the words that held references in memory, by kind.
  drawing.elements = decodeElementArray(image);
  entry.record = &drawing.elements;
  return true;
}

// After the payload was copied over the chunk's record.
void SyncFormat::finish(ChunkStackEntry& entry) {
  switch (entry.type) {
    case ChunkTag::SYM:
      terminate(m_symbol->name);
      terminate(m_symbol->defaultTitle);
      break;
    case ChunkTag::SIT:
      terminate(static_cast<Stiftdefinition*>(entry.record)->name);
      break;
    case ChunkTag::GRP: {
      // Name length and name arrive with the STR child.
      auto* group = static_cast<Gruppendefinition*>(entry.record);
      group->id = m_groupImage.id;
      group->ownerId = m_groupImage.ownerId;
      group->art = m_groupImage.art;
      if (group->art > kComponentRoot) {
        // No group of that kind can be stored or filed.
        m_reader->report(entry, LoadErrorCode::Create);
        m_reader->setErrorState();
      }
      break;
    }
    case ChunkTag::BTL:
      terminate(m_component->name);
      terminate(m_component->type);
      terminate(m_component->articleNumber);
      terminate(m_component->internalNumber);
      takeOver(m_component.get(), true);
      break;
    default:
      break;
  }
}

void SyncFormat::takeOver(void* record, bool component) {
  if (!m_pass.apply) return;
  // Every group the run adds counts, a component's as much as a symbol's.
  const std::uint8_t result =
      m_library.ImportToLibrary(record, &m_counters.addedGroups, fileGroups(), m_pass.mask, component, m_pass.mainId);
  if (result == 2) ++(component ? m_counters.newComponents : m_counters.newSymbols);
  if (result == 1) ++(component ? m_counters.newerComponents : m_counters.newerSymbols);
}

void SyncFormat::chunkClosed(ChunkReader& reader, ChunkStackEntry& /*closed*/) {
  // A symbol is taken over once, at the first END that leaves its SYM
  // innermost (in a backup file the end of its drawing).
  const ChunkStackEntry* innermost = reader.top();
  if (innermost == nullptr || innermost->type != ChunkTag::SYM || m_symbol == nullptr ||
      innermost->record != m_symbol.get() || m_symbolTaken) {
    return;
  }
  m_symbolTaken = true;
  takeOver(m_symbol.get(), false);
}

std::string SyncFormat::recordName(const ChunkStackEntry& entry) const {
  if (entry.record == nullptr) return {};
  if (entry.type == ChunkTag::SYM)
    return std::string(fixedText(static_cast<const Symboldefinition*>(entry.record)->name));
  if (entry.type == ChunkTag::BTL)
    return std::string(fixedText(static_cast<const Bauteildefinition*>(entry.record)->name));
  return {};
}

}  // namespace

std::uint8_t syncQuestionMask(std::uint8_t flags) {
  std::uint8_t mask = 4;
  if ((flags & kSyncAskNewerVersions) == 0) mask |= 1;
  if ((flags & kSyncAskNewSymbols) == 0) mask |= 2;
  return mask;
}

void SynchronizeLibrary(LibraryDatabase& library, LoadErrorSink* errors, const std::string& fileName,
                        SyncProgress* progress, std::uint8_t flags, std::uint64_t mainId, SyncCounters& counters) {
  // Entries are matched against the lists: those of a library not read at the start are empty, and every entry
  // and group of the file would be added a second time.
  if (library.unreadAtStart()) {
    library.ShowDatabaseError(0);
    return;
  }
  UiServices& ui = currentUiServices();
  FileHandle file;
  const auto fileFailed = [&](const char* text) {
    ui.messageBox(fileErrorMessage(text, fileName, file.errorText()), "Fehler beim öffnen des Projekts",
                  MB_OK | MB_ICONWARNING);
  };
  if (!file.open(fileName, FileAccess::Read)) return fileFailed("Die Datei konnte nicht geöffnet werden");
  const long long length = file.size();
  if (progress != nullptr) progress->setMaximum(length > 0 ? static_cast<std::uint64_t>(length) : 0);

  SyncPass pass;
  pass.mask = syncQuestionMask(flags);
  pass.mainId = mainId;
  std::uint8_t header[4] = {};
  const long long headerLength = file.read(header, sizeof header);
  // A folder opens as a file does, and only reading it fails.
  if (headerLength < 0) return fileFailed("Die Datei konnte nicht gelesen werden");
  const bool digits = headerLength == 4 && header[2] >= '0' && header[2] <= '9' && header[3] >= '0' && header[3] <= '9';
  bool refused = true;
  if (digits) {
    pass.version = 10 * (header[2] - '0') + (header[3] - '0');
    if (header[0] == 'D' && header[1] == 'B') {
      pass.backup = true;
      refused = pass.version != 1;
    } else if (header[0] == 'K' && header[1] == 'D') {
      pass.backup = false;
      refused = pass.version < 10;
    }
  }
  if (refused) {
    // A file too short for its header is no older backup but a damaged one.
    if (headerLength < 4) {
      ui.messageBox("Fehler beim laden des Datenbank Backups", "Achtung Fehler!", MB_OK | MB_ICONWARNING);
    } else {
      ui.messageBox(
          "Diese Pogrammversion unterstützt keine Datenbank Backups\n die mit einer Version vor 6.1.1 "
          "abgespeichert wurden!",
          "Achtung!", MB_OK | MB_ICONWARNING);
    }
    return;
  }

  // A library without groups, symbols and components is backed up as its
  // header and the final END alone: a whole file with nothing to take over.
  constexpr std::uint8_t kEndTag[4] = {0x99, 'E', 'N', 'D'};
  if (pass.backup && length == static_cast<long long>(sizeof header + sizeof kEndTag)) {
    std::uint8_t tag[sizeof kEndTag] = {};
    if (file.read(tag, sizeof tag) == static_cast<long long>(sizeof tag) &&
        std::memcmp(tag, kEndTag, sizeof tag) == 0) {
      if (progress != nullptr) progress->setPosition(static_cast<std::uint64_t>(length));
      return;
    }
  }

  // One pass over the chunks; true when the file read without damage.
  const auto readChunks = [&](bool apply, LoadErrorReport& report) {
    if (file.seek(sizeof header, FileSeek::Begin) != static_cast<long long>(sizeof header)) return false;
    pass.apply = apply;
    FileChunkInput input(file);
    SyncFormat format(library, pass, counters);
    ChunkReader reader(input, format, report,
                       ChunkReadRules{.reportLengthMismatch = false, .checksumFaultClearsErrorState = false});
    const bool whole = reader.run();
    if (progress != nullptr) progress->setPosition(sizeof header + input.position());
    // The backup writer always ends with an END that closes nothing; a
    // backup without it was cut off after a whole chunk.
    return whole && reader.damageCount() == format.notEvaluatedCount() &&
           (!pass.backup || reader.endedWithUnmatchedEnd());
  };

  LoadErrorReport check;
  if (!readChunks(false, check)) {
    if (errors != nullptr) check.show(*errors);
    ui.messageBox("Die Datei ist beschädigt!\nEs wurde nichts in die Bibliothek übernommen.", "Achtung Fehler!",
                  MB_OK | MB_ICONWARNING);
    return;
  }
  LoadErrorReport report;
  readChunks(true, report);
  if (errors != nullptr) report.show(*errors);
}

void FillStandardLibrary(LibraryDatabase& library, LoadErrorSink* errors, const std::string& fileName,
                         SyncProgress* progress) {
  SyncCounters counters;
  SynchronizeLibrary(library, errors, fileName, progress, 0, kStandardEntriesKey, counters);
  if (counters.addedGroups + counters.newSymbols + counters.newerSymbols + counters.newComponents +
          counters.newerComponents ==
      0) {
    return;
  }
  currentUiServices().messageBox(SyncSummary(counters), "Summe", MB_OK);
}

}  // namespace kd
