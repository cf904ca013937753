#pragma once
// The screens the main window holds on its pages, as the main window sees
// them. The dashboard, the genset list and the parameterization screen live
// in the monitoring and parameterization folders, above this one, so the
// program hands the main window a factory that creates them; the user list
// and the user details are this folder's own.

#include "Calvor.Controller.Models.h"
#include "Calvor.Gensets.ListInfo.h"

#include <QString>

#include <functional>

class QWidget;

// A genset card asked for the parameterization screen of its genset.
using TOnConfigGenset = std::function<void(const TGensetInfo &GensetInfo, TProduct_ID Product_ID)>;

class IMainScreen
{
public:
    virtual ~IMainScreen() = default;
    // The screen's frame (owned by the page it was created on).
    virtual QWidget *Frame() = 0;
    // Closes whatever the screen opened and stops its work.
    virtual void CloseAll() = 0;
    // CloseAll, then Closed once the work the screen still has in flight has
    // ended or its deadline passed (at once for a screen that leaves nothing
    // running). The caller goes on from Closed instead of waiting.
    virtual void CloseAllThen(std::function<void()> Closed)
    {
        CloseAll();
        if (Closed)
            Closed();
    }
};

class IDashboardScreen : public IMainScreen
{
public:
    virtual void Init() = 0;
    // Stops the polling.
    virtual void StopAll() = 0;
};

class IGensetListScreen : public IMainScreen
{
public:
    virtual void Init() = 0;
    virtual void RestartAllUpdate() = 0;
    virtual void StopAllUpdate() = 0;
    virtual void SetOnGensetConfig(TOnConfigGenset handler) = 0;
};

class IGensetParameterizationScreen : public IMainScreen
{
public:
    virtual void Init(const TGensetInfo &GensetInfo, TProduct_ID Product_ID) = 0;
    // The screen's genset was removed.
    virtual void SetOnDelete(std::function<void()> handler) = 0;
};

class IUsersListScreen : public IMainScreen
{
public:
    virtual void Init() = 0;
    // A user card was clicked: the e-mail (cloud mode) or the user id
    // (local-server mode).
    virtual void SetOnUpdateUserEvent(std::function<void(const QString &)> handler) = 0;
};

class IUsersDetailsScreen : public IMainScreen
{
public:
    virtual void Init(const QString &User_ID) = 0;
    virtual void SetOnAfterDelete(std::function<void()> handler) = 0;
};

// Creates the screens of the main window's pages, each on the page given.
struct TMainScreenFactory
{
    std::function<IDashboardScreen *(QWidget *page)> CreateDashboard;
    std::function<IGensetListScreen *(QWidget *page)> CreateGensetList;
    std::function<IGensetParameterizationScreen *(QWidget *page)> CreateGensetParameterization;
    // Empty: this folder's own user list and user details.
    std::function<IUsersListScreen *(QWidget *page)> CreateUsersList;
    std::function<IUsersDetailsScreen *(QWidget *page)> CreateUsersDetails;
};
