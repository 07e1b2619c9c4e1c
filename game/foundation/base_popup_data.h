#pragma once
// BasePopupData: the base of data handed to popups.
class BasePopupData {
  public:
    virtual ~BasePopupData() = default;
    virtual void Show() {}
};
