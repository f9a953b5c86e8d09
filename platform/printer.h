#pragma once

class QPrinter;

// The application's one printer: it starts as the system's default, and the print and printer
// setup dialogs of every document window change it until the application ends.
QPrinter &applicationPrinter();
