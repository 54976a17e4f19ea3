// The catalogue of operator node families: every family hands out a table of factory entries
// (script name, argument codes, result code, factory), and this list names the tables in the order
// the overload registry takes them at start-up. A family joins the catalogue by adding its table
// getter here.
#pragma once

#include "evaluable/EvaluatorFactoryEntry.h"
#include "evaluable/FunctionResult.h"

namespace Qelvane::Evaluable {

// The getter of one family's table.
using TEvaluatorFamilyTable = TListView<TEvaluatorFactoryEntry> (*)();

// Every family table: one-operand families first, then two-operand ones, then the rest.
TListView<TEvaluatorFamilyTable> GetOperatorEvaluatorFamilies();

} // namespace Qelvane::Evaluable
