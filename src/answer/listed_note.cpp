/*
 * Writes a note's line from its items: all are counted, but the kind's list_limit bounds how many
 * are spelled out. The whole list goes into the note.
 */
#include "answer/listed_note.h"

#include <utility>

#include "answer/shown_list.h"

namespace mbrgrid {

Diagnostic listed_note(NoteKind kind, std::vector<std::string> items, std::string_view one,
                       std::string_view many) {
  ShownList list(note_facts(kind).list_limit);
  for (const std::string& item : items) list.add(item);
  return Diagnostic(
      kind,
      std::to_string(list.count()) + std::string(list.count() == 1 ? one : many) + list.text(),
      std::string(), 0, std::move(items));
}

}  // namespace mbrgrid
