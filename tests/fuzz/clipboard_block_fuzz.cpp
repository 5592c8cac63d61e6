// Fuzz target of the clipboard block reader: reads arbitrary bytes as a
// block (the clipboard is written by any program of the desktop), then
// writes what was read back and checks that the writer's size and output
// agree. Every path of the bounded reader is reachable.
//
// Built as a libFuzzer binary with KORDALA_FUZZ (clang), and in the
// sanitizer build as a replay of the stored corpus (clipboard_replay_main.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "model/clipboard_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kd::ClipboardContent content = kd::ReadClipboardBlock(std::span<const std::uint8_t>(data, size));
  kd::ClipboardSelection selection;
  for (const auto& record : content.symbols) selection.symbols.push_back(record.get());
  for (const auto& record : content.components) selection.components.push_back(record.get());
  for (const auto& record : content.busbars) selection.busbars.push_back(record.get());
  for (const auto& record : content.placedSymbols) selection.placedSymbols.push_back(record.get());
  for (const auto& record : content.graphics) selection.graphics.push_back(record.get());
  for (const auto& record : content.connections) selection.connections.push_back(record.get());
  for (const auto& record : content.sheetObjects) selection.sheetObjects.push_back(record.get());
  if (kd::WriteClipboardBlock(selection).size() != kd::ClipboardBlockSize(selection)) std::abort();
  return 0;
}
