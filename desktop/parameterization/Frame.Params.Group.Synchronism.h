#pragma once
// The synchronism settings ("Sincronismo"). For Nimbra 2 and Nimbra 200 the
// rows after "Transição de carga" are shown only while a load transition is
// chosen; the rule follows the list's changes, not the group's creation.

#include "Frame.Params.Group.Table.h"

class TfraGroupSynchronism : public TfraGroupTable
{
    Q_OBJECT
public:
    TfraGroupSynchronism(QWidget *Owner, TProduct_ID Product, TRegRowStock *Rows = nullptr);

protected:
    void ListChanged(int Position) override;
};
