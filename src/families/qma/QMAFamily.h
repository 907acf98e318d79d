#pragma once
// The QMA analyzers' place in the program: the engine's analyzer hooks (the
// answers the analyzer code keeps itself, the log download's failures and its
// hold on polling, the firmware check at identification, the removal of
// pending reads). The main window calls Register() once at start-up.
namespace QMAFamily {

void Register();

}  // namespace QMAFamily
