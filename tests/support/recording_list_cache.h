// A stand-in for a project's cache of generated lists that records which
// installations' lists were dropped (null: every list), for the tests of the
// changes that must make lists anew.
#pragma once

#include <vector>

#include "model/project_records.h"

namespace kd::test {

struct RecordingListCache : GeneratedListCache {
  std::vector<const Anlagendefinition*> cleared;
  void clear(const Anlagendefinition* which) override { cleared.push_back(which); }
};

}  // namespace kd::test
