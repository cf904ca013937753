/*
 * Hands the parent on to QWidget; the header holds the rest.
 */
#include "Status.Icon.Base.h"

TfraStatusIconBase::TfraStatusIconBase(QWidget *Parent) : QWidget(Parent)
{
}
