// The navigation commands of the main window: previous and next block, the
// jumps to the schema files and to a block's files, and the drop decision.
#include "app/Controller.h"

namespace merovin {

void Controller::OnPrevBlock() {}
void Controller::OnNextBlock() {}
void Controller::OnJumpSchema() {}
void Controller::OnJumpLastWriteBlock() {}
void Controller::OnJumpBlobIndex() {}
void Controller::OnJumpBlobData() {}
void Controller::OnJumpBlobTimeline() {}
std::string Controller::DropTarget(const std::string& path) const { return path; }

}  // namespace merovin
