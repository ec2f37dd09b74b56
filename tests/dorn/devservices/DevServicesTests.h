#pragma once

// The test classes of this program, run one after the other by main.
int RunToolBarTests(int argc, char** argv);
int RunArmingTests(int argc, char** argv);
int RunStatusTests(int argc, char** argv);
int RunWebLoginTests(int argc, char** argv);
int RunTunnelTests(int argc, char** argv);
int RunCbbServicesTests(int argc, char** argv);
