#pragma once

#include "scene3d/app3d.h"

#include <optional>
#include <string>

class ModelObject;

// The application that the 3D program runs: the 3D application with an edit mode for placing
// the displayed objects by hand. In edit mode a left click selects the object under the mouse,
// A D W S move it over the terrain and [ ] turn it by a degree; leaving edit mode writes every
// object's name, position and heading to editor.txt. Outside edit mode it is the 3D
// application. Main thread only.
class EditorApp : public App3D {
public:
    // Edit mode off, nothing selected.
    explicit EditorApp(engine::Environment* registry);
    ~EditorApp() override;

    // E switches edit mode, printing "Edit Mode ON." or "Edit Mode OFF."; switching it on hides
    // a shown menu, off writes editor.txt and drops the selection. With an object selected A D W
    // S and [ ] move and turn its current model; every other key is the 3D application's.
    void OnKey(int key) override;
    // In edit mode a left click selects the displayed object under the mouse (printing "Editing
    // LODMesh "name".") or clears the selection, and other buttons do nothing; outside edit mode
    // the 3D application's.
    void OnMouseDown(int x, int y, int button) override;
    // A released object is no longer selected.
    void ObjectReleased(const DisplayedObject* object) override;

    // Writes a line for every displayed object in list order, its name and its current model's
    // placement as LayoutText (layout_text.h) escapes and lines them up, as the whole file or not
    // at all (see SaveWholeFile): a symbolic link is followed only when it belongs to the running
    // user or to root, and the file it leads to is written; a file that others share (of another
    // owner or group, or with other names) is written in place.
    // False, after printing "Cannot write "name": reason" through PrintError, when the layout
    // could not be written whole: the old file is then as it was, but where the reason says that
    // the old text could not be put back. True, after printing "Warning: Cannot flush the folder
    // of "name"!" and the reason line, when the layout took the name but its folder could not be
    // flushed, so that a crash may yet undo the save.
    bool SaveLayout(const std::string& fileName);

    bool IsEditMode() const { return editMode_; }
    ModelObject* GetSelection() const { return selected_; }

private:
    // Moves or turns the selected object for the key; false for any other key.
    bool EditSelection(int key);

    bool editMode_ = false;
    ModelObject* selected_ = nullptr;
    // The move steps along x and z: the terrain's extents / 2048, taken at the first key with a
    // selection.
    std::optional<double> stepX_;
    std::optional<double> stepZ_;
};
