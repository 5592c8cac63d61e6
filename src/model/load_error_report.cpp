// Collecting the data-error list of one load, with the context lines of the
// enclosing records.
#include "model/load_error_report.h"

#include "platform/core/cp1252.h"

namespace kd {

void LoadErrorReport::start() {
  m_lines.clear();
  m_collecting = true;
  m_context.fill(nullptr);
  m_depth = kStartDepth;
}

void LoadErrorReport::show(LoadErrorSink& sink) {
  if (m_collecting && !m_lines.empty()) sink.showLoadErrors(m_lines);
  m_lines.clear();
  m_collecting = false;
}

// The line that names an enclosing record, or "" for chunk types that have
// none. The name part follows only when the entry has a record; the odd
// spacing and quoting of some lines is the list's established look.
std::string LoadErrorReport::contextLine(const ChunkStackEntry& entry, const ChunkRecordNames* names) const {
  const bool named = entry.record != nullptr;
  const std::string name = named && names ? names->recordName(entry) : std::string();
  const auto quoted = [&](std::string_view prefix) {
    std::string line(prefix);
    if (named) line += "von \"" + name + "\"";
    return line;
  };
  switch (entry.type) {
    case ChunkTag::PRJ:
      return "In den Projektdaten:";
    case ChunkTag::SYM:
      return quoted("In den Symboldaten ");
    case ChunkTag::LTG:
      return quoted(" In den Leitungsdaten ");
    case ChunkTag::POT:
      return quoted(" In den Potentialdaten ");
    case ChunkTag::FUS:
      return "Im Schriftfeld:";
    case ChunkTag::TLI:
      return named ? " In der Platzhaltergruppe \"von " + name + "\"" : " In der Platzhaltergruppe \"";
    case ChunkTag::BTL:
      return named ? "In den Bauteildaten von " + name : "In den Bauteildaten ";
    case ChunkTag::ANL:
      return quoted(" In den Anlagendaten ");
    case ChunkTag::BLT:
      return quoted("  In den Blattdaten ");
    default:
      return {};
  }
}

void LoadErrorReport::add(const ChunkStackEntry* entry, LoadErrorCode code, std::string_view objectText,
                          const ChunkRecordNames* names) {
  if (!m_collecting || entry == nullptr || code == LoadErrorCode::Start || code == LoadErrorCode::Show) return;

  // Walk from the parent toward the root until a record already named at
  // this depth, a parent without record, or the last slot; remember what is
  // new. chain[0] is the damaged chunk, chain[1..] the parents stored.
  std::array<const ChunkStackEntry*, kContextSlots + 1> chain{entry};
  std::size_t storedCount = 0;
  for (const ChunkStackEntry* parent = entry->below; parent != nullptr; parent = parent->below) {
    if (parent->record == m_context[m_depth] || parent->record == nullptr || m_depth == 0) break;
    m_context[m_depth] = parent->record;
    --m_depth;
    chain[++storedCount] = parent;
  }
  // Name the new parents outermost first, then the chunk itself.
  for (std::size_t chainIndex = storedCount + 1; chainIndex-- > 0 && m_depth < kContextSlots;) {
    ++m_depth;
    std::string line = contextLine(*chain[chainIndex], names);
    if (!line.empty()) m_lines.add(std::move(line));
  }
  m_depth = kStartDepth;

  std::string line = "    ";
  line += loadErrorMessage(static_cast<int>(code));
  line += objectText;
  m_lines.add(std::move(line));
}

}  // namespace kd
