#pragma once
// The dialog layer of a menu screen: the dimming overlay, the dialog stack
// with the general templates, and the toast.

namespace engine {
class Node;
}

class DialogController;

namespace ScreenDialogs {

DialogController* Install(engine::Node* root);

}  // namespace ScreenDialogs
