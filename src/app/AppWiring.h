#pragma once
// Joins the subsystems at start-up: each one offers its part of opening a device
// window, logging and communicating through function objects, which the main
// window's load fills here before anything runs.
namespace AppWiring {

void ConnectSubsystems();

}  // namespace AppWiring
