#include "document/tsub.h"

// The clipboard and selection commands of the Page menu, and the Options menu.

void TSub::connectEditingCommands() { }

void TSub::Cut1Click() { }
void TSub::Paste1Click() { }
void TSub::Clear1Click() { }
void TSub::Selectall1Click() { }
void TSub::Textfileascii1Click() { }
void TSub::WordWrap1Click() { }
void TSub::Editfont1Click() { }
void TSub::Printpage1Click() { }
void TSub::Setupprinter1Click() { }
