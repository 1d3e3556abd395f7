/*
 * Lets an owner that overrides nothing still work: the reports have empty bodies, while the two
 * queries return fixed answers, such as "PAR7" for id 7 and 0 as a default.
 */
#include "QMUICallback.h"

void QMUICallback::valueChanged (EComponent*, int, float) {}
void QMUICallback::mouseEntered (EComponent*, int) {}
void QMUICallback::mouseExited (EComponent*, int) {}
void QMUICallback::mouseDownAt (EComponent*, int, juce::Point<float>) {}
void QMUICallback::mouseReleased (EComponent*, int) {}
juce::String QMUICallback::getParameterName (int id) { return "PAR" + juce::String (id); }
float QMUICallback::getDefaultValue (int) { return 0.0f; }
void QMUICallback::beginGesture (EComponent*, int) {}
void QMUICallback::endGesture (EComponent*, int) {}
