// The model's view of a choice field: the ChoiceList operations (entries as
// Windows-1252 names with an integer or record as data) carried out on a
// TAuswahl, so that the editor state fills the main window's pen, wire-type
// and terminal-strip lists and the dialogs' lists through one interface.
//
// Holds a non-owning reference to its field, which must outlive it; the
// owner of the field usually owns the adapter beside it. No state of its own.
#pragma once

#include "controls/input/auswahl.h"
#include "model/editor_observers.h"

namespace kd {

class TAuswahlChoices final : public ChoiceList {
 public:
  explicit TAuswahlChoices(TAuswahl& field) : m_field(field) {}

  TAuswahl& field() const { return m_field; }

  // Appends; the first entry, and an entry added as the default, becomes current.
  int AddDaten(std::string_view name, std::intptr_t data, bool isDefault) override;
  void DelListe(int position) override;
  int GetCount() const override { return m_field.getCount(); }
  int GetIndex() const override { return m_field.getIndex(); }
  std::intptr_t GetIndexZeiger() const override;
  void SetDaten(int position, std::string_view name, std::intptr_t data) override;
  void SetEnabled(bool enabled) override { m_field.setEnabled(enabled); }
  void SetIndex(int position) override { m_field.setIndex(position); }

 private:
  TAuswahl& m_field;
};

}  // namespace kd
