// A test export plug-in (built as libexport.so): it records what the
// program hands it, and its export writes the flat buffer of the fuse list
// of the first project's first installation, hands a malloc'ed text list to
// the program to free and drives the progress display. The tests steer it
// through kd_test_configure after opening the same file themselves (the
// loader then shares the one instance). Built with
// KD_TEST_PLUGIN_WITHOUT_EXPORT it lacks `_Export`.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lists/export_plugin.h"
#include "lists/list_generator.h"
#include "model/project_records.h"

#define KD_VISIBLE __attribute__((visibility("default")))

namespace {

ExportFunctionTable g_services{};
std::string g_captions = "Liste\r";
bool g_captionsNull = false;
int g_accept = 1;
std::string g_fileDat = "abc|Desc|*.abc";
int g_result = 0;

int g_fileDatIndex = -1;
int g_exportCalls = 0;
int g_exportIndex = -1;
std::string g_exportPath;
std::vector<kd::Projektdefinition*> g_projects;
std::vector<int> g_freeAfter;
// Per project (the first four): its placed symbols' running numbers, sheet by sheet. Fixed buffers: with a
// vector of texts here, the sanitizer's leak check at the test's exit failed it.
char g_counters[4][256];

[[maybe_unused]] void noteRunningNumbers(const kd::Projektdefinition* project, char (&numbers)[256]) {
  numbers[0] = '\0';
  if (project == nullptr) return;
  std::size_t used = 0;
  for (const kd::Anlagendefinition* installation = project->installations; installation != nullptr;
       installation = installation->next) {
    for (const kd::Blattdefinition* sheet = installation->sheets; sheet != nullptr; sheet = sheet->next) {
      for (const kd::SymbolListendefinition* placed = sheet->placedSymbols; placed != nullptr; placed = placed->next) {
        const int written = std::snprintf(numbers + used, sizeof numbers - used, used == 0 ? "%d" : " %d",
                                          static_cast<int>(placed->counter));
        if (written < 0 || static_cast<std::size_t>(written) >= sizeof numbers - used) return;
        used += static_cast<std::size_t>(written);
      }
    }
  }
}

[[maybe_unused]] char* copyText(const char* text) {
  char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
  std::strcpy(copy, text);
  return copy;
}

}  // namespace

extern "C" {

// captions null: _GetExport answers null.
KD_VISIBLE void kd_test_configure(const char* captions, int accept, const char* fileDat, int result) {
  g_captionsNull = captions == nullptr;
  g_captions = captions != nullptr ? captions : "";
  g_accept = accept;
  g_fileDat = fileDat != nullptr ? fileDat : "";
  g_result = result;
}
KD_VISIBLE const ExportFunctionTable* kd_test_services() {
  return &g_services;
}
KD_VISIBLE int kd_test_file_dat_index() {
  return g_fileDatIndex;
}
KD_VISIBLE int kd_test_export_calls() {
  return g_exportCalls;
}
KD_VISIBLE int kd_test_export_index() {
  return g_exportIndex;
}
KD_VISIBLE const char* kd_test_export_path() {
  return g_exportPath.c_str();
}
KD_VISIBLE int kd_test_project_count() {
  return static_cast<int>(g_projects.size());
}
KD_VISIBLE kd::Projektdefinition* kd_test_project(int index) {
  return g_projects.at(static_cast<std::size_t>(index));
}
KD_VISIBLE int kd_test_free_after(int index) {
  return g_freeAfter.at(static_cast<std::size_t>(index));
}
KD_VISIBLE const char* kd_test_running_numbers(int index) {
  return g_counters[index];
}

KD_VISIBLE std::uint8_t _SetFunktion(const ExportFunctionTable* services) {
  g_services = *services;
  return static_cast<std::uint8_t>(g_accept);
}

KD_VISIBLE const char* _GetExport(const char* version) {
  if (std::strcmp(version, KD_EXPORT_VERSION) != 0) return nullptr;
  return g_captionsNull ? nullptr : g_captions.c_str();
}

KD_VISIBLE const char* _GetFileDat(std::int32_t exportIndex) {
  g_fileDatIndex = exportIndex;
  return g_fileDat.c_str();
}

#ifndef KD_TEST_PLUGIN_WITHOUT_EXPORT
KD_VISIBLE std::uint8_t _Export(std::int32_t exportIndex, const char* path, ExportProjektListe* projects) {
  ++g_exportCalls;
  g_exportIndex = exportIndex;
  g_exportPath = path;
  g_projects.clear();
  g_freeAfter.clear();
  for (ExportProjekt* node = projects->first; node != nullptr; node = node->next) {
    if (g_projects.size() < 4) noteRunningNumbers(node->project, g_counters[g_projects.size()]);
    g_projects.push_back(node->project);
    g_freeAfter.push_back(node->freeAfter);
  }
  void* context = g_services.context;
  g_services.ShowProgress(context, 5000);
  kd::Projektdefinition* first = projects->first->project;
  if (first != nullptr && first->installations != nullptr) {
    const kd::ListenDaten* list = g_services.BuildList(context, first, first->installations, 4, 0, 0);
    if (std::FILE* file = std::fopen(path, "wb")) {
      if (list != nullptr && list->flat)
        std::fwrite(list->flat.get(), 1, static_cast<std::size_t>(list->flatLength) + 1, file);
      std::fclose(file);
    }
  }
  // Two nodes, the second with one text only, for the program to free.
  auto* second = static_cast<ExportTextNode*>(std::calloc(1, sizeof(ExportTextNode)));
  second->text1 = copyText("zwei");
  auto* head = static_cast<ExportTextNode*>(std::calloc(1, sizeof(ExportTextNode)));
  head->text1 = copyText("eins");
  head->text2 = copyText("one");
  head->next = second;
  g_services.FreeTextList(context, head);
  return static_cast<std::uint8_t>(g_result);
}
#endif

}  // extern "C"
