// The unit base's orders: posting, recording a sequence and replaying it, and the stored form
// of the recorded orders.
#include "core/object_stream.h"
#include "core/stream.h"
#include "world/order.h"
#include "world/stored_arrays.h"
#include "world/unit_base.h"

// Steers a unit's orders: an order is executed at once, stored, or run as one step of a recorded
// sequence, and control codes start, end or repeat the recording. PostOrder decides by the order's
// code and the recordFlags bits; AdvanceRecord has to be called when the held order is done, and
// then picks the next one. Both pass on the order to run through currentOrder, while recordIndex
// marks its place in recordedOrders, which holds counted references. The list functions read and
// write such sequences in streams.
void CUnitBase::ClearRecordedOrders() { recordedOrders.SetSize(0, -1, 1); }

void CUnitBase::SetCurrentOrder(COrder* order) {
  // The new reference comes first: if the order is already the one held, releasing it first could
  // destroy it.
  if (order) order->AddRef();
  ReleasePersistentRef(currentOrder);
  currentOrder = order;
}

int CUnitBase::PostOrder(COrder* order) {
  if (!order) return 0;
  int code = order->code;
  if (code >= eOrderStop && code <= eOrderNoParam87) {
    if ((recordFlags & (kRecording | kQuickRecording)) == 0) {
      recordIndex = kRecordNone;
      ClearRecordedOrders();
      recordFlags &= ~kExecutingRecord;
      return ExecuteOrder(order);
    }
    if (recordFlags & kRecording) {
      order->AddRef();
      recordedOrders.Add(order);
      return 1;
    }
    // Quick recording: the sequence runs while it is being recorded.
    if (recordedOrders.GetSize() > 0) {
      order->AddRef();
      recordedOrders.Add(order);
      // With an index set, the sequence reaches this order by itself. Otherwise it has run out and
      // resumes at the new entry: after three finished orders the fourth gets index 3.
      if (recordIndex != kRecordNone) return 1;
      recordFlags |= kExecutingRecord;
      recordIndex = recordedOrders.GetSize() - 1;
      SetCurrentOrder(order);
      return 1;
    }
    recordFlags |= kExecutingRecord;
    order->AddRef();
    recordedOrders.Add(order);
    if (IsBusy()) {
      recordIndex = kRecordWaiting;
    } else {
      recordIndex = 0;
      SetCurrentOrder(order);
    }
    return 1;
  }
  switch (code) {
    case eOrderBeginRecord:
      if (recordFlags & kRecording) return 1;
      ClearRecordedOrders();
      recordIndex = kRecordNone;
      // Plain assignment also drops the executing and repeat bits, so AdvanceRecord no longer
      // moves an earlier sequence on.
      recordFlags = kRecording;
      return 1;
    case eOrderEndRecord:
    case eOrderEndQuickRecord: recordFlags &= ~(kRecording | kQuickRecording); return 1;
    case eOrderExecuteRecord:
      if (recordedOrders.GetSize() == 0) {
        recordFlags &= ~kExecutingRecord;
        return 1;
      }
      recordIndex = 0;
      recordFlags = (recordFlags & ~(kRecording | kQuickRecording)) | kExecutingRecord;
      SetCurrentOrder(recordedOrders[0]);
      return 1;
    case eOrderBeginQuickRecord:
      if (recordFlags & kQuickRecording) return 1;
      if (recordIndex == kRecordNone) {
        if (IsBusy())
          recordIndex = kRecordWaiting;
        else
          ClearRecordedOrders();
        recordFlags = kQuickRecording;
      } else {
        recordFlags = (recordFlags & ~kRecording) | kQuickRecording;
      }
      return 1;
    case eOrderRepeatRecordExecution:
      recordFlags = (recordFlags & ~(kRecording | kQuickRecording)) | kRepeatRecord;
      return 1;
    default:
      if (code >= eOrderBuildingTurnOnOff && code <= eArcadeNextWeapon) return ExecuteOrder(order);
      return 0;
  }
}

void CUnitBase::AdvanceRecord(COrder* order, int keep) {
  if (!(recordFlags & kExecutingRecord) || recordIndex == kRecordNone ||
      recordIndex >= recordedOrders.GetSize())
    return;
  COrder* next = nullptr;
  // The unit was busy when the sequence was due to start, so the order just finished is not
  // compared with the list.
  if (recordIndex == kRecordWaiting) {
    if (recordedOrders.GetSize() == 0) return;
    recordIndex = 0;
    next = recordedOrders[0];
  } else {
    if (recordIndex < 0 || recordedOrders[recordIndex] != order) return;
    // Removal moves the successor into the same index, so the index advances only when the order
    // stays. With three orders at index 1, removal leaves index 1 naming the former third.
    if (keep == 0 && (recordFlags & kRepeatRecord))
      recordedOrders.RemoveAt(recordIndex);
    else
      ++recordIndex;
    if (recordIndex < recordedOrders.GetSize()) {
      next = recordedOrders[recordIndex];
    } else if ((recordFlags & kRepeatRecord) && recordedOrders.GetSize() > 0) {
      recordIndex = 0;
      next = recordedOrders[0];
    } else {
      recordIndex = kRecordNone;
      recordFlags &= ~(kExecutingRecord | kRepeatRecord);
      return;
    }
  }
  SetCurrentOrder(next);
}

COrder* ReadOrderRef(CStream& stream) {
  CPersistentObject* object = nullptr;
  ReadObjectRef(stream, object);
  // A null reference is returned without setting an error here; LoadOrderList is what refuses it.
  if (!object || object->GetClassId() == kClassIdOrder) return static_cast<COrder*>(object);
  stream.SetError(eStreamMisuse);
  ReleasePersistentRef(object);  // the reference read is ours to drop
  return nullptr;
}

void LoadOrderList(CStream& stream, CRefArray<COrder>* list) {
  LoadStoredArray(stream, *list, [](CStream& in, COrder*& order) {
    order = ReadOrderRef(in);
    // Only orders are ever recorded; a null one would be followed when a world goes away.
    return order && IsStreamGood(in) ? 1 : 0;
  });
}

void SaveOrderList(CStream& stream, const CRefArray<COrder>& list) {
  if (!SaveStoredArray(stream, list, [](CStream& out, COrder* order) { WriteObjectRef(out, order); }))
    stream.SetError(eStreamMisuse);
}
