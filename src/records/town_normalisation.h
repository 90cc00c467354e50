#pragma once
// The town as TODAY.BIR shows it: name-cased, with its state behind a comma.

#include "state/program_state.h"

namespace natalgen {

// Rewrites UserTown and UserState (empty, or " XX" from a 3.x state field) so that
// 'TOWN ST', 'TOWN,ST' and 'TOWN, ST.' become 'Town, ST', a closing "BBS" or "USA"
// stays in capitals behind one blank, and a state already at the end is not added again.
// TownLength is the length byte as read and stays so.
void NormaliseTown(ProgramState::CurrentRecord& record);

}  // namespace natalgen
