#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/Controls.h"

namespace qn {

// A drawing area whose accessible can present what is drawn in it as a list of rows, each a
// list item with its name, place and selection, so a screen reader reads hand-drawn rows.
GtkWidget* newAccessibleDrawingArea();

// Makes the area's accessible a list named name holding the rows (none: back to a picture).
void setAccessibleList(GtkWidget* area, const std::string& name,
                       const std::vector<AccessibleRow>& rows);

// Sets an accessible's name and description, telling listeners only about what changed.
void setAccessibleText(AtkObject* accessible, const std::string& name,
                       const std::string& description);

}  // namespace qn
