#pragma once
// Headless: no window, no GL, fixed 1/60 s frames. With --autoplay the bot
// plays (at --bot-skill) and, given a report, writes a row per level into it
// and prints the table per layout at the end; otherwise it steps --frames
// frames (when not given: to the end of a recorded --input session, else 600).
#include "app/options.h"

class BalanceReport;
class GameApp;

int RunHeadless(GameApp& app, const Options& options, BalanceReport* report = nullptr);
