#pragma once

namespace vorkast {

class AppContext;

// What the first-start offer left for the rest of start-up.
enum class FirstStartOutcome {
    NotOffered,  // a config.ini was found, or there is no user's configuration folder (a test, a portable copy)
    Declined,    // start-up goes on exactly as it would without the offer
    Configured,  // config.ini now names the databases
    Server,      // the user wants the server settings: the main window opens them
};

// When there is a user's configuration folder and no config.ini anywhere (a fresh
// installation), offers in one dialog: new databases with the sample tests in the user's
// data folder (asking for the administrator's login and password), existing database
// files, or a server. A failure is shown in an error box and counts as declined.
FirstStartOutcome offerFirstStart(AppContext &context);

} // namespace vorkast
