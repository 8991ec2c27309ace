#pragma once
// The stackup editor's own failures, thrown as objects without data and caught at the command
// or export that started the work.

namespace stackup {

struct FILE_NOT_FOUND {};
struct NO_ENABLED_LAYERS {};
struct NO_MACTHING_LAYER_IN_REPOS {};
struct NO_NICK_NAME {};
struct ALL_LAYERS_USED {};

} // namespace stackup
