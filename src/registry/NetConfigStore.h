#pragma once
// Storing the communication settings (the globals of registry/NetConfig.h) at
// once, for the commands that must tell when they cannot be kept; part of the
// NetConfig module (registry/NetConfig.cpp).
namespace Global {

// Writes the settings into the first NetConfig row; false when the database
// could not be written (read-only, say): the settings are then in memory only.
bool StoreNetConfig();

// The general settings dialog's message when its settings could not be stored.
constexpr int TextNetConfigNotSaved = 7978;

}  // namespace Global
