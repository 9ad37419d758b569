#pragma once
// Screens built from a small declarative description (XML), one per screen,
// named like the layout file the program asks for ("HomeViewController",
// "LibraryViewController", ...). Descriptions are registered in code or
// read from the bundle's "layouts/<name>.xml".
//
//   <screen name="LibraryViewController" navigation="navController">
//     <view frame="0 0 320 480" backgroundColor="0.1 0.1 0.1 1" autoresizing="width height">
//       <label outlet="titleLabel" frame="10 10 200 30" text="Library" font="Avenir Light" fontSize="20"/>
//       <button outlet="doneButton" frame="250 10 60 30" title="Done" action="onDone:"/>
//       <collectionView outlet="grid" frame="0 50 320 430" itemSize="100 100">
//         <cell reuseIdentifier="cellID"><imageView tag="1" frame="0 0 100 100"/></cell>
//       </collectionView>
//     </view>
//   </screen>
//
// Elements: view, label, button, imageView, slider, textField, scrollView,
// collectionView, tableView, activityIndicator, pageControl; a cell inside
// a collection or table view is a prototype (a factory of its subtree).
// Attributes: frame, tag, outlet, action (button: touch-up-inside; slider
// and textField: value-changed / editing-did-end-on-exit), backgroundColor
// ("white alpha" or "r g b a"), alpha, hidden, userInteractionEnabled,
// clipsToBounds, autoresizing (left width right top height bottom),
// contentMode, text, title, textColor, font, fontSize, alignment, lines,
// image, min, max, value, placeholder, borderStyle, itemSize, rowHeight.
// Unknown elements, attributes that do not parse and names the owner does
// not bind are reported and skipped; the rest of the screen still builds.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

namespace ui {

struct ScreenBindings {
    std::map<std::string, std::function<void(const ViewPtr&)>> outlets;
    std::map<std::string, Control::Action> actions;
    // Controllers the description names (the navigation controller).
    std::map<std::string, std::function<void(const ViewControllerPtr&)>> controllers;
};

class ScreenDescription {
public:
    static void registerDescription(const std::string& name, std::string xml);
    // The registered text, else the bundle's layouts/<name>.xml; empty when neither.
    static std::string descriptionNamed(const std::string& name);

    // Builds the named screen's view tree into `controller` (its view),
    // binding outlets and actions by name. With a navigation attribute the
    // controller is put in a navigation controller, returned and bound under
    // that name; otherwise the controller itself is returned. Null when the
    // description is missing or does not parse (reported; nothing changes).
    static ViewControllerPtr instantiate(const std::string& name, const ViewControllerPtr& controller,
                                         const ScreenBindings& bindings);
    // Only the view tree of a description text (tests, prototypes).
    static ViewPtr buildView(const std::string& xml, const ScreenBindings& bindings);
};

} // namespace ui
