/*
 * Both lookups go through a guarded pointer, so a leaf that outlives its list returns nullptr.
 */
#include "framework/ListboxAccessibleLeaf.h"

#include "framework/Listbox.h"

QWindow* ListboxAccessibleLeaf::window() const { return myList ? myList->window()->windowHandle() : nullptr; }

QAccessibleInterface* ListboxAccessibleLeaf::parent() const {
  return myList ? QAccessible::queryAccessibleInterface(myList.data()) : nullptr;
}
