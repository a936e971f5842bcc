// Exit statuses shared by every varnock-cli command.
#pragma once

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1; // an operation failed; its message went to standard error
constexpr int kExitUsage = 2;   // the command line was wrong
