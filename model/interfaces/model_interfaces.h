#pragma once
// The model's interfaces as handed to plug-ins, tender libraries, scripts and the
// price-assistant bridge. This header stands alone: a plug-in includes it without linking
// the model. Entries are declared in their fixed entry order (entries 0 to 2 are those of
// IInterface), so every side that was built with the same compiler agrees on the layout.
// The interfaces hold no data: under the Itanium C++ ABI each base interface shares the
// table of the interface derived from it, and the entries keep their design numbers
// (ICalcNode's own entries are 6 to 10, after IBaseNode's 3 to 5).
//
// Interface references never own: AddRef and Release of model objects return -1 and do
// nothing. Interfaces derive virtually, so that a class implementing a derived interface
// and inheriting the implementation of its base from a base class has one set of entries.

#include <QString>
#include <cstdint>

namespace qv::cfb {
class Storage;
}

namespace qv::model {

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {};

    constexpr bool operator==(const TGUID& o) const {
        if (D1 != o.D1 || D2 != o.D2 || D3 != o.D3)
            return false;
        for (int i = 0; i < 8; ++i)
            if (D4[i] != o.D4[i])
                return false;
        return true;
    }

    // From the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" at compile time.
    static constexpr TGUID FromText(const char (&t)[39]) {
        TGUID g;
        g.D1 = uint32_t(hex(t, 1, 8));
        g.D2 = uint16_t(hex(t, 10, 4));
        g.D3 = uint16_t(hex(t, 15, 4));
        g.D4[0] = uint8_t(hex(t, 20, 2));
        g.D4[1] = uint8_t(hex(t, 22, 2));
        for (int i = 0; i < 6; ++i)
            g.D4[2 + i] = uint8_t(hex(t, 25 + 2 * i, 2));
        return g;
    }

    QString ToText() const {
        return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2,
                                 D3, D4[0], D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
    }

private:
    static constexpr uint64_t hex(const char* t, int from, int count) {
        uint64_t v = 0;
        for (int i = from; i < from + count; ++i) {
            const char c = t[i];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : throw "not a GUID text";
            v = v * 16 + uint64_t(d);
        }
        return v;
    }
};

using HResult = int32_t;
inline constexpr HResult S_OK = 0;
inline constexpr HResult E_NOINTERFACE = HResult(0x80004002u);

// The root of every interface: entries 0 QueryInterface, 1 AddRef, 2 Release.
class IInterface {
public:
    static constexpr TGUID IID = TGUID::FromText("{00000000-0000-0000-C000-000000000046}");
    // S_OK with *obj set to the interface, or E_NOINTERFACE with *obj cleared.
    virtual HResult QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

protected:
    ~IInterface() = default;
};

class ICustomNode : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromText("{FFEE19D2-1D49-43A3-B560-989CE479B376}");

protected:
    ~ICustomNode() = default;
};

class IBaseNode : public virtual ICustomNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{C8A7CC09-507A-44DC-A23F-2E8702374C7A}");
    virtual bool GetCanEdit() = 0;                         // 3
    virtual QString GetCodeid() = 0;                       // 4
    virtual void SetCodeid(const QString& value) = 0;      // 5

protected:
    ~IBaseNode() = default;
};

class ICalcNode : public virtual IBaseNode {
public:
    static constexpr TGUID IID = TGUID::FromText("{FD9BA819-1EE8-4330-BD8D-259FAC77E820}");
    virtual bool GetValueByCode(const QString& ACode, double& AValue) = 0;   // 6
    virtual bool GetStrByCode(const QString& ACode, QString& AValue) = 0;    // 7
    virtual ICalcNode* GetParentCalcObject() = 0;                            // 8
    virtual void Calculate() = 0;                                            // 9
    virtual void Recalc() = 0;                                               // 10

protected:
    ~ICalcNode() = default;
};

class IFileStroage : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromText("{065EBC60-C3B0-457D-9F76-781A28424E0A}");
    virtual bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) = 0;  // 3
    virtual bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) = 0;    // 4
    virtual bool LoadfromStroageFile(const QString& AFileName, const QString& AName) = 0;      // 5
    virtual bool Loadfromfile(const QString& AFileName) = 0;                                   // 6
    virtual bool Savetofile(const QString& AFileName) = 0;                                     // 7

protected:
    ~IFileStroage() = default;
};

// The interface I of an object through QueryInterface; nullptr when it has none.
template <class I>
I* QueryInterfaceAs(IInterface* object) {
    void* p = nullptr;
    if (object && object->QueryInterface(I::IID, &p) == S_OK)
        return static_cast<I*>(p);
    return nullptr;
}

}  // namespace qv::model
