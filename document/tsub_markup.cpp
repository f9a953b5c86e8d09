#include "document/tsub.h"

// The Insert and Text menus.

void TSub::connectMarkupCommands() { }

void TSub::Return1Click() { }
void TSub::Paragraph1Click() { }
void TSub::Drawline1Click() { }
void TSub::Mailtoemail1Click() { }
void TSub::httpurl1Click() { }
void TSub::Footnote1Click() { }
void TSub::Image1Click() { }
void TSub::BackgroundImage1Click() { }
void TSub::Black1Click() { }
void TSub::Bluemagenta1Click() { }
void TSub::Red1Click() { }
void TSub::White1Click() { }
void TSub::Yellow1Click() { }
void TSub::Bold1Click() { }
void TSub::Center1Click() { }
void TSub::Italics1Click() { }
void TSub::Type11Click() { }
void TSub::Type21Click() { }
void TSub::Type31Click() { }
void TSub::Type41Click() { }
