#pragma once
// The program keeps its texts as std::string; the windows take QString. Q and
// S turn one into the other (UTF-8 both ways).
#include <QString>

#include <string>

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }
