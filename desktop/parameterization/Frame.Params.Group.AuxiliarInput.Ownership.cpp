/*
 * Keeps the map from function to holding input and derives from it the options each input may
 * offer. Fill frees every function, ClosePopup moves one input's claim and rebuilds the others'
 * lists, and Rebuild replays that step for each input in order. Fill has to come first, since
 * ClosePopup does nothing while the option list is empty.
 */
#include "Frame.Params.Group.AuxiliarInput.Ownership.h"

QString TAuxiliarInputOwnership::Disabled()
{
    return QStringLiteral("Desativada");
}

void TAuxiliarInputOwnership::Fill(const QStringList &Names)
{
    FNames = Names;
    FHolder.clear();
    for (const QString &name : Names)
        FHolder.insert(name, -1);
}

void TAuxiliarInputOwnership::Rebuild(const QStringList &Names, QVector<TAuxInputList> &Lists)
{
    Fill(Names);
    UpdateInputs(Lists);
}

QVector<int> TAuxiliarInputOwnership::ClosePopup(int Sender, QVector<TAuxInputList> &Lists)
{
    QVector<int> rebuilt;
    if (Sender < 0 || Sender >= Lists.size() || Lists[Sender].Selected.isEmpty() || IsEmpty())
        return rebuilt;
    const QString previous = HeldBy(Sender);
    const QString chosen = Lists[Sender].Selected;
    // Released before the claim, so choosing the same function again leaves it held.
    if (!previous.isEmpty())
        FHolder[previous] = -1;
    if (chosen != Disabled())
        FHolder[chosen] = Sender;
    for (int input = 0; input < Lists.size(); ++input) {
        if (input == Sender)
            continue;
        TAuxInputList &list = Lists[input];
        const QString current = list.Selected;
        list.Items.clear();
        for (const QString &name : std::as_const(FNames)) {
            const int holder = FHolder.value(name, -1);
            if (holder == -1 || holder == input)
                list.Items << name;
        }
        // A selection someone else holds is emptied, which turns this input's own later step into
        // a no-op.
        list.Selected = list.Items.contains(current) ? current : QString();
        rebuilt << input;
    }
    return rebuilt;
}

// With inputs 0 and 1 both on one claimable function, 0 claims it, list 1 loses its selection, and
// step 1 returns at once.
void TAuxiliarInputOwnership::UpdateInputs(QVector<TAuxInputList> &Lists)
{
    for (int input = 0; input < Lists.size(); ++input)
        ClosePopup(input, Lists);
}

int TAuxiliarInputOwnership::Holder(const QString &Name) const
{
    return FHolder.value(Name, -1);
}

// Input must not be -1, the mark for nobody, as that would match the free functions.
QString TAuxiliarInputOwnership::HeldBy(int Input) const
{
    // The last one in option order, should an input ever hold two.
    QString held;
    for (const QString &name : FNames)
        if (FHolder.value(name, -1) == Input)
            held = name;
    return held;
}
