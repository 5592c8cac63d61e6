/*
 * Translates the model's list calls into calls on the choice field, casting the integer data to
 * and from the field's pointer.
 */
#include "controls/input/auswahl_choice_list.h"

#include <string>

namespace kd {

int TAuswahlChoices::AddDaten(std::string_view name, std::intptr_t data, bool isDefault) {
  // The default flag is not passed on: here it only selects the entry, without braces or grey
  // text.
  m_field.addDaten(std::string(name), reinterpret_cast<void*>(data), false);
  const int position = m_field.getCount() - 1;
  if (position == 0 || isDefault) m_field.setIndex(position);
  return position;
}

void TAuswahlChoices::DelListe(int position) {
  // Every negative position clears with a repaint.
  m_field.delListe(position < 0 ? -1 : position);
}

std::intptr_t TAuswahlChoices::GetIndexZeiger() const {
  return reinterpret_cast<std::intptr_t>(m_field.getIndexZeiger());
}

void TAuswahlChoices::SetDaten(int position, std::string_view name, std::intptr_t data) {
  m_field.setDaten(position, std::string(name), reinterpret_cast<void*>(data));
}

}  // namespace kd
