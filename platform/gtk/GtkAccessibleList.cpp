// GtkAccessibleList: hand-drawn rows as list items for assistive technologies (ATK, read through
// AT-SPI).
//   [x] the drawing area's accessible becomes a "list" with one "list item" per row, named by
//       the program; rows are selectable, the selected one says so, none is focusable
//   [x] each row's extents on screen, for review by pointer
//   [x] children-changed signals when the rows are replaced
//   [ ] actions on rows (a screen reader cannot pick a job; the pointer can)

#include "platform/gtk/GtkAccessibleList.h"

#include <gtk/gtk-a11y.h>

namespace qn {
namespace {

// A row: an accessible object with a place in its list.
struct ListRow {
  AtkObject parent;
  GtkWidget* area;  // not owned: the list's widget, which outlives its rows
  int index;
  Rect frame;
  gboolean selected;
};
struct ListRowClass {
  AtkObjectClass parent;
};

void listRowComponentInit(AtkComponentIface* iface);

G_DEFINE_TYPE_WITH_CODE(ListRow, list_row, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, listRowComponentInit))

gint listRowIndex(AtkObject* object) {
  return reinterpret_cast<ListRow*>(object)->index;
}

AtkStateSet* listRowStates(AtkObject* object) {
  AtkStateSet* states = atk_state_set_new();
  for (AtkStateType state :
       {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_SELECTABLE})
    atk_state_set_add_state(states, state);
  auto* row = reinterpret_cast<ListRow*>(object);
  if (gtk_widget_is_drawable(row->area)) atk_state_set_add_state(states, ATK_STATE_SHOWING);
  if (row->selected) atk_state_set_add_state(states, ATK_STATE_SELECTED);
  return states;
}

void listRowExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType type) {
  auto* row = reinterpret_cast<ListRow*>(component);
  *x = *y = *width = *height = -1;
  GdkWindow* window = gtk_widget_get_window(row->area);
  if (window == nullptr || !gtk_widget_is_drawable(row->area)) return;
  GtkAllocation allocation;
  gtk_widget_get_allocation(row->area, &allocation);
  // The area's window may be its container's: the allocation places the area within it.
  int originX = 0, originY = 0;
  gdk_window_get_origin(window, &originX, &originY);
  if (!gtk_widget_get_has_window(row->area)) {
    originX += allocation.x;
    originY += allocation.y;
  }
  if (type == ATK_XY_WINDOW) {
    int topX = 0, topY = 0;
    gdk_window_get_origin(gdk_window_get_toplevel(window), &topX, &topY);
    originX -= topX;
    originY -= topY;
  }
  *x = originX + int(row->frame.origin.x);
  *y = originY + int(row->frame.origin.y);
  *width = int(row->frame.size.width);
  *height = int(row->frame.size.height);
}

void listRowComponentInit(AtkComponentIface* iface) {
  iface->get_extents = listRowExtents;
}

void list_row_class_init(ListRowClass* klass) {
  AtkObjectClass* object = ATK_OBJECT_CLASS(klass);
  object->get_index_in_parent = listRowIndex;
  object->ref_state_set = listRowStates;
}

void list_row_init(ListRow*) {}

// The list: a widget's accessible that holds the rows as its children.
struct ListAccessible {
  GtkWidgetAccessible parent;
  GPtrArray* rows;
};
struct ListAccessibleClass {
  GtkWidgetAccessibleClass parent;
};

G_DEFINE_TYPE(ListAccessible, list_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)

ListAccessible* asList(AtkObject* object) {
  return reinterpret_cast<ListAccessible*>(object);
}

gint listChildCount(AtkObject* object) {
  return gint(asList(object)->rows->len);
}

AtkObject* listChild(AtkObject* object, gint index) {
  GPtrArray* rows = asList(object)->rows;
  if (index < 0 || guint(index) >= rows->len) return nullptr;
  return ATK_OBJECT(g_object_ref(g_ptr_array_index(rows, guint(index))));
}

void listFinalize(GObject* object) {
  g_ptr_array_unref(asList(ATK_OBJECT(object))->rows);
  G_OBJECT_CLASS(list_accessible_parent_class)->finalize(object);
}

void list_accessible_class_init(ListAccessibleClass* klass) {
  AtkObjectClass* object = ATK_OBJECT_CLASS(klass);
  object->get_n_children = listChildCount;
  object->ref_child = listChild;
  G_OBJECT_CLASS(klass)->finalize = listFinalize;
}

void list_accessible_init(ListAccessible* list) {
  list->rows = g_ptr_array_new_with_free_func(g_object_unref);
}

// A drawing area with the list as its accessible.
struct ListArea {
  GtkDrawingArea parent;
};
struct ListAreaClass {
  GtkDrawingAreaClass parent;
};

G_DEFINE_TYPE(ListArea, list_area, GTK_TYPE_DRAWING_AREA)

void list_area_class_init(ListAreaClass* klass) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), list_accessible_get_type());
}

void list_area_init(ListArea*) {}

}  // namespace

GtkWidget* newAccessibleDrawingArea() {
  return GTK_WIDGET(g_object_new(list_area_get_type(), nullptr));
}

void setAccessibleList(GtkWidget* area, const std::string& name,
                       const std::vector<AccessibleRow>& rows) {
  AtkObject* accessible = gtk_widget_get_accessible(area);
  if (!G_TYPE_CHECK_INSTANCE_TYPE(accessible, list_accessible_get_type())) return;
  GPtrArray* children = asList(accessible)->rows;
  // The old rows leave, last first, then the new ones come.
  while (children->len > 0) {
    const guint last = children->len - 1;
    gpointer row = g_ptr_array_steal_index(children, last);
    g_signal_emit_by_name(accessible, "children-changed::remove", last, row);
    g_object_unref(row);
  }
  atk_object_set_role(accessible, rows.empty() ? ATK_ROLE_DRAWING_AREA : ATK_ROLE_LIST);
  setAccessibleText(accessible, rows.empty() ? "" : name, "");
  for (const AccessibleRow& wanted : rows) {
    auto* row = static_cast<ListRow*>(g_object_new(list_row_get_type(), nullptr));
    row->area = area;
    row->index = gint(children->len);
    row->frame = wanted.frame;
    row->selected = wanted.selected;
    AtkObject* object = ATK_OBJECT(row);
    atk_object_set_role(object, ATK_ROLE_LIST_ITEM);
    atk_object_set_name(object, wanted.name.c_str());
    atk_object_set_parent(object, accessible);
    g_ptr_array_add(children, row);
    g_signal_emit_by_name(accessible, "children-changed::add", row->index, row);
  }
}

void setAccessibleText(AtkObject* accessible, const std::string& name,
                       const std::string& description) {
  const char* oldName = atk_object_get_name(accessible);
  if (name != (oldName ? oldName : "")) atk_object_set_name(accessible, name.c_str());
  const char* oldDescription = atk_object_get_description(accessible);
  if (description != (oldDescription ? oldDescription : ""))
    atk_object_set_description(accessible, description.c_str());
}

}  // namespace qn
