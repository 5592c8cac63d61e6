// Bridge entries of terminal-plan rows and their conversion into links
// (InitKlemmenBruecken, RetargetBridges; terminal_plan.h).
#include "lists/terminal_plan.h"

#include <new>

#include "model/record_list.h"
#include "platform/core/ui_services.h"

namespace kd {

namespace {

BrueckenEintrag* firstEntry(ListenZeile* row) {
  KlemmenBruecken* bridges = RowBridges(row, false);
  return bridges != nullptr ? bridges->entries : nullptr;
}

// Unlinks `entry` from the list at `headCell`; false when it is not there.
bool unlinkEntry(BrueckenEintrag** headCell, BrueckenEintrag* entry) {
  for (BrueckenEintrag** cell = headCell; *cell != nullptr; cell = &(*cell)->next) {
    if (*cell != entry) continue;
    *cell = entry->next;
    entry->next = nullptr;
    return true;
  }
  return false;
}

void appendEntries(BrueckenEintrag** headCell, BrueckenEintrag* list) {
  while (*headCell != nullptr) headCell = &(*headCell)->next;
  *headCell = list;
}

BrueckenEintrag* entryLeadingTo(BrueckenEintrag* list, ObjectId to) {
  for (; list != nullptr; list = list->next)
    if (list->to == to) return list;
  return nullptr;
}

// The first row from `row` on whose first entry starts at `terminal`, with
// its distance from `row` in `distance`.
ListenZeile* rowStartingAt(ListenZeile* row, ObjectId terminal, int* distance) {
  for (int d = 0; row != nullptr; row = row->next, ++d) {
    const BrueckenEintrag* head = firstEntry(row);
    if (head == nullptr || head->from != terminal) continue;
    if (distance != nullptr) *distance = d;
    return row;
  }
  return nullptr;
}

// Frees `entry` of the list at `headCell` and counts it.
void freeEntry(BrueckenEintrag** headCell, BrueckenEintrag* entry, int* freed) {
  if (!unlinkEntry(headCell, entry)) return;
  delete entry;
  ++*freed;
}

// A terminal with several bridges keeps only the one to the nearest bridged
// row; the others move to that row, so the group becomes a chain.
void reduceToNearest(KlemmenBruecken& p, ListenZeile* rowP, int* freed, bool* inconsistent) {
  const ObjectId own = p.entries->from;
  BrueckenEintrag* best = nullptr;
  ListenZeile* bestRow = nullptr;
  int bestDistance = 0;
  BrueckenEintrag* s = p.entries;
  while (s != nullptr) {
    BrueckenEintrag* next = s->next;
    int distance = 0;
    ListenZeile* row = rowStartingAt(rowP->next, s->to, &distance);
    if (row != nullptr && row == bestRow) {
      // The same bridge recorded twice from this end.
      freeEntry(&p.entries, s, freed);
      KlemmenBruecken* other = RowBridges(row, false);
      if (BrueckenEintrag* back = entryLeadingTo(other->entries, own)) freeEntry(&other->entries, back, freed);
      *inconsistent = true;
    } else if (row != nullptr && (best == nullptr || distance < bestDistance)) {
      best = s;
      bestRow = row;
      bestDistance = distance;
    }
    s = next;
  }
  if (best == nullptr) return;
  unlinkEntry(&p.entries, best);
  BrueckenEintrag* rest = p.entries;
  KlemmenBruecken* target = RowBridges(bestRow, false);
  // The best row's first entry started at best->to (a duplicate may since
  // have removed it).
  RetargetBridges(rest, bestRow, best->to);
  appendEntries(&target->entries, rest);
  p.entries = best;
}

// Moves P's bridge to X so that it leads to Q's terminal instead, when Q
// bridges to X as well; false when X's back entry cannot be found.
bool relinkThrough(KlemmenBruecken& p, ListenZeile* rowQ, BrueckenEintrag* t) {
  const ObjectId own = p.entries->from;
  const ObjectId x = t->to;
  ListenZeile* rowX = rowStartingAt(rowQ->next, x, nullptr);
  if (rowX == nullptr) return false;
  KlemmenBruecken* bx = RowBridges(rowX, false);
  BrueckenEintrag* v = entryLeadingTo(bx->entries, own);
  if (v == nullptr) return false;
  unlinkEntry(&bx->entries, v);
  appendEntries(&RowBridges(rowQ, false)->entries, v);
  entryLeadingTo(p.entries, x)->to = t->from;
  v->from = t->from;
  return true;
}

enum class Walk { Done, Restart, NotFound };

// One walk of the rows after P; links P to the row that bridges back.
Walk walkFrom(KlemmenBruecken& p, ListenZeile* rowP, int indexP, int* freed, bool* inconsistent) {
  const ObjectId own = p.entries->from;
  ListenZeile* firstWithEntries = nullptr;
  int index = indexP;
  for (ListenZeile* q = rowP->next; q != nullptr; q = q->next) {
    ++index;
    KlemmenBruecken* bq = RowBridges(q, false);
    if (bq == nullptr || bq->entries == nullptr) continue;
    if (firstWithEntries == nullptr) firstWithEntries = q;
    for (BrueckenEintrag* t = bq->entries; t != nullptr; t = t->next) {
      if (t->to == own) {
        if (q != firstWithEntries && p.entries->next != nullptr) continue;
        BrueckenEintrag* u = entryLeadingTo(p.entries, t->from);
        if (u == nullptr) continue;
        freeEntry(&p.entries, u, freed);
        freeEntry(&bq->entries, t, freed);
        if (p.entries != nullptr) *inconsistent = true;
        p.link = index;
        return Walk::Done;
      }
      if (p.entries != nullptr && t->to == p.entries->to && relinkThrough(p, q, t)) return Walk::Restart;
    }
  }
  return Walk::NotFound;
}

}  // namespace

KlemmenBruecken::~KlemmenBruecken() {
  freeList(entries);
}

KlemmenBruecken* RowBridges(ListenZeile* row, bool create) {
  if (row == nullptr) return nullptr;
  auto* bridges = dynamic_cast<KlemmenBruecken*>(row->bridges.get());
  if (bridges != nullptr || !create) return bridges;
  bridges = new (std::nothrow) KlemmenBruecken;
  row->bridges.reset(bridges);
  return bridges;
}

std::int32_t BridgeLink(const ListenZeile& row) {
  const auto* bridges = dynamic_cast<const KlemmenBruecken*>(row.bridges.get());
  return bridges != nullptr ? bridges->link : 0;
}

void RetargetBridges(BrueckenEintrag* list, ListenZeile* first, ObjectId terminal) {
  for (BrueckenEintrag* entry = list; entry != nullptr; entry = entry->next) {
    ListenZeile* row = rowStartingAt(first, entry->to, nullptr);
    if (row == nullptr) continue;
    BrueckenEintrag* back = entryLeadingTo(RowBridges(row, false)->entries, entry->from);
    if (back == nullptr) continue;
    entry->from = terminal;
    back->to = terminal;
  }
}

int InitKlemmenBruecken(ListenZeile* first) {
  int freed = 0;
  bool inconsistent = false;
  int index = -3;
  for (ListenZeile* row = first; row != nullptr; row = row->next, ++index) {
    KlemmenBruecken* p = RowBridges(row, false);
    if (p == nullptr || p->entries == nullptr) continue;
    if (p->entries->next != nullptr) reduceToNearest(*p, row, &freed, &inconsistent);
    // Each restart moves one bridge onto a nearer row, so the walks end;
    // the bound only guards against a corrupt list.
    for (int walks = 0; walks < 10000 && p->entries != nullptr; ++walks)
      if (walkFrom(*p, row, index, &freed, &inconsistent) != Walk::Restart) break;
  }
  if (inconsistent) {
    currentUiServices().messageBox("Fehler beim Initialisieren der Brücken der Klemmenleiste",
                                   "Fehler in der Programmlogik!", MB_OK | MB_ICONWARNING);
  }
  return freed;
}

}  // namespace kd
