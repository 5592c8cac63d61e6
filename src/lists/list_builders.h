// The builders of the five generated list kinds, called by BuildList on a
// rebuild with an empty result. Each appends its header rows and data rows;
// BuildList makes the flat buffer afterwards. Internal to the lists library.
#pragma once

#include <cstdint>

#include "lists/list_generator.h"

namespace kd {

struct ListBuildContext {
  EditorState& state;
  Projektdefinition& project;
  Anlagendefinition& installation;
  const ListHooks& hooks;
};

void buildSheetIndex(ListBuildContext& context, ListenDaten& data);
void buildObjectList(ListBuildContext& context, ListenDaten& data);
void buildTerminalPlanFrame(ListBuildContext& context, ListenDaten& data, Klemmendefinition* strip, bool newForm);
void buildFuseList(ListBuildContext& context, ListenDaten& data);
void buildPartsListFrame(ListBuildContext& context, ListenDaten& data, std::int32_t keyA, std::int32_t keyB);

}  // namespace kd
