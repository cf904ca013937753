#pragma once
// Creates a group by its kind, for model frames that keep their group lists
// as tables:
//
//   for (const TRegGroupKind kind : kRaGroups)
//       AddGroup(CreateRegGroup(kind, this, FProduct_ID, Version().Is_Valid));
//
// The group is a child of Owner. VersionValid matters only to the groups
// whose rows depend on the version block (TfraGroupMotor, TfraGroupHolidays).
// Rows, when given, holds the group's rows made ahead (a model frame built
// in slices); the group takes them instead of making its own.
// qobject_cast the result to its class for the group's own properties.

#include "Frame.Params.Group.Table.h"

TfraGroupTable *CreateRegGroup(TRegGroupKind Group, QWidget *Owner, TProduct_ID Product,
                               bool VersionValid, TRegRowStock *Rows = nullptr);
