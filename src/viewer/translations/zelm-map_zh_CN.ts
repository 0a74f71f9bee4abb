<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>main</name>
    <message>
        <location filename="../main.cpp" line="23"/>
        <source>The map of a world of region files.</source>
        <translation>区域文件组成的世界地图。</translation>
    </message>
    <message>
        <location filename="../main.cpp" line="26"/>
        <source>Neither read nor write the tile cache: read every region file.</source>
        <translation>不读也不写图块缓存：读取每个区域文件。</translation>
    </message>
    <message>
        <location filename="../main.cpp" line="29"/>
        <source>A folder of region files, or one region file.</source>
        <translation>区域文件所在的文件夹，或一个区域文件。</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::BlockPanel</name>
    <message>
        <location filename="../blockdock.cpp" line="34"/>
        <source>Block:</source>
        <translation>区块：</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="35"/>
        <source>World:</source>
        <translation>世界：</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="36"/>
        <source>Record:</source>
        <translation>记录：</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="47"/>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="47"/>
        <source>Little-endian</source>
        <translation>小端</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="47"/>
        <source>Big-endian</source>
        <translation>大端</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="79"/>
        <source>none selected</source>
        <translation>未选择</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="85"/>
        <source>%1, block %2 (column %3, row %4)</source>
        <translation>%1，区块 %2（列 %3，行 %4）</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="87"/>
        <source>x %1 to %2, y %3 to %4</source>
        <translation>x %1 至 %2，y %3 至 %4</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="136"/>
        <source>%1: missing</source>
        <translation>%1：缺失</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="137"/>
        <source>%1: kind %2, length %3, offset %4</source>
        <translation>%1：类型 %2，长度 %3，偏移 %4</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="143"/>
        <source>OLD</source>
        <translation>旧</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="151"/>
        <source>NEW</source>
        <translation>新</translation>
    </message>
    <message>
        <location filename="../blockdock.cpp" line="207"/>
        <source>The bytes from offset %1 of the record</source>
        <translation>记录中自偏移 %1 起的字节</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::FindPanel</name>
    <message>
        <location filename="../finddock.cpp" line="90"/>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="106"/>
        <source>e.g. kind = 4000 and length &gt; 300</source>
        <translation>例如 kind = 4000 and length &gt; 300</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="111"/>
        <location filename="../finddock.cpp" line="262"/>
        <source>No search</source>
        <translation>未搜索</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="197"/>
        <location filename="../mapwindow.cpp" line="632"/>
        <source>Column %1: %2</source>
        <translation>第 %1 列：%2</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="266"/>
        <source>%1 matches so far, %2 of %3 regions searched</source>
        <translation>已找到 %1 个匹配，已搜索 %3 个区域中的 %2 个</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="270"/>
        <source>%1 matches in the %2 of %3 regions searched before the search stopped</source>
        <translation>搜索停止前已搜索 %3 个区域中的 %2 个，找到 %1 个匹配</translation>
    </message>
    <message numerus="yes">
        <location filename="../finddock.cpp" line="274"/>
        <source>%n match(es)</source>
        <translation>
            <numerusform>%n 个匹配</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="275"/>
        <source>%1 matches</source>
        <translation>%1 个匹配</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="277"/>
        <source>; the nearest %1 listed</source>
        <translation>；列出最近的 %1 个</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::FoundModel</name>
    <message>
        <location filename="../finddock.cpp" line="61"/>
        <source>missing</source>
        <translation>缺失</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="72"/>
        <source>Region</source>
        <translation>区域</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="73"/>
        <source>Block</source>
        <translation>区块</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="74"/>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="75"/>
        <source>Kind</source>
        <translation>种类</translation>
    </message>
    <message>
        <location filename="../finddock.cpp" line="76"/>
        <source>Length</source>
        <translation>长度</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::MapWindow</name>
    <message>
        <location filename="../mapwindow.cpp" line="78"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="79"/>
        <source>Cancel Export</source>
        <translation>取消导出</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="84"/>
        <source>Zelm Map</source>
        <translation>Zelm 地图</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="95"/>
        <source>x,y or region and block, e.g. 1000,-200 or 20_17 2046</source>
        <translation>x,y 或区域与区块，例如 1000,-200 或 20_17 2046</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="99"/>
        <source>Go to:</source>
        <translation>转到：</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="118"/>
        <source>Block</source>
        <translation>区块</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="122"/>
        <source>Legend</source>
        <translation>图例</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="125"/>
        <source>Class</source>
        <translation>类别</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="125"/>
        <source>Blocks</source>
        <translation>区块数</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="231"/>
        <source>Cancelling the export…</source>
        <translation>正在取消导出…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="237"/>
        <source>Loading stopped: %1 of %2 regions</source>
        <translation>已停止加载：%2 个区域中的 %1 个</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="247"/>
        <source>%1 — Zelm Map</source>
        <translation>%1 — Zelm 地图</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="293"/>
        <source>Loading %1 of %2 regions</source>
        <translation>正在加载 %2 个区域中的 %1 个</translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="294"/>
        <source>%n region(s)</source>
        <translation>
            <numerusform>%n 个区域</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="295"/>
        <source>%n region(s) (%1 from cache)</source>
        <translation>
            <numerusform>%n 个区域（%1 个来自缓存）</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="283"/>
        <source>The tile cache is cleared</source>
        <translation>图块缓存已清空</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="368"/>
        <source>Clear &amp;Cache</source>
        <translation>清空缓存(&amp;C)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="361"/>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="80"/>
        <source>Cancel Search</source>
        <translation>取消搜索</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="81"/>
        <source>Cancel Comparison</source>
        <translation>取消比较</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="131"/>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="170"/>
        <source>Stopping the comparison…</source>
        <translation>正在停止比较…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="203"/>
        <source>Stopping the search…</source>
        <translation>正在停止搜索…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="362"/>
        <source>&amp;Open Folder…</source>
        <translation>打开文件夹(&amp;O)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="364"/>
        <source>Open &amp;Recent</source>
        <translation>最近打开(&amp;R)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="366"/>
        <source>&amp;Reload</source>
        <translation>重新加载(&amp;R)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="370"/>
        <source>&amp;Export Picture…</source>
        <translation>导出图片(&amp;E)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="371"/>
        <source>Compare &amp;With…</source>
        <translation>与…比较(&amp;W)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="373"/>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="376"/>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="377"/>
        <source>&amp;Find…</source>
        <translation>查找(&amp;F)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="384"/>
        <source>&amp;Copy Block</source>
        <translation>复制区块(&amp;C)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="386"/>
        <source>Copy &amp;As</source>
        <translation>复制为(&amp;A)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="387"/>
        <source>&amp;C Array</source>
        <translation>C 数组(&amp;C)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="388"/>
        <source>&amp;Python Bytes</source>
        <translation>Python 字节(&amp;P)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="389"/>
        <source>&amp;Base64</source>
        <translation>Base64(&amp;B)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="391"/>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="392"/>
        <source>Zoom &amp;In</source>
        <translation>放大(&amp;I)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="394"/>
        <source>Zoom &amp;Out</source>
        <translation>缩小(&amp;O)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="396"/>
        <source>&amp;Fit</source>
        <translation>适合窗口(&amp;F)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="399"/>
        <source>Colour &amp;By…</source>
        <translation>按值着色(&amp;B)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="400"/>
        <source>&amp;Plain Colours</source>
        <translation>普通颜色(&amp;P)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="402"/>
        <source>&amp;Stop Comparing</source>
        <translation>停止比较(&amp;S)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="408"/>
        <source>&amp;Go</source>
        <translation>转到(&amp;G)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="409"/>
        <source>&amp;Go To…</source>
        <translation>转到(&amp;G)…</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="411"/>
        <source>Find &amp;Next</source>
        <translation>查找下一个(&amp;N)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="413"/>
        <source>Find &amp;Previous</source>
        <translation>查找上一个(&amp;P)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="444"/>
        <source>Open Folder of Region Files</source>
        <translation>打开区域文件所在的文件夹</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="457"/>
        <source>Export Picture</source>
        <translation>导出图片</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="459"/>
        <source>PNG pictures (*.png)</source>
        <translation>PNG 图片 (*.png)</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="467"/>
        <source>An export is being written already</source>
        <translation>已有一个导出正在进行</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="474"/>
        <source>There is no region to export</source>
        <translation>没有可导出的区域</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="483"/>
        <location filename="../mapwindow.cpp" line="511"/>
        <source>Exporting %1: %2 of %3 regions</source>
        <translation>正在导出 %1：%3 个区域中的 %2 个</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="522"/>
        <source>Export cancelled: nothing was written</source>
        <translation>导出已取消：未写入任何文件</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="520"/>
        <source>Exported %1</source>
        <translation>已导出 %1</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="527"/>
        <source>The picture could not be exported: %1</source>
        <translation>无法导出图片：%1</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="559"/>
        <source>There is no world to search</source>
        <translation>没有可搜索的世界</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="613"/>
        <source>Colour By</source>
        <translation>按值着色</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="616"/>
        <source>a value, e.g. length or u16le@4</source>
        <translation>一个值，例如 length 或 u16le@4</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="622"/>
        <source>Colour the blocks by their value of:</source>
        <translation>按以下值为区块着色：</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="658"/>
        <source>Measuring the values: %1 of %2 regions</source>
        <translation>正在统计值：%2 个区域中的 %1 个</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="658"/>
        <source>Searching %1 of %2 regions</source>
        <translation>正在搜索 %2 个区域中的 %1 个</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="665"/>
        <source>Search stopped: %1 of %2 regions searched</source>
        <translation>搜索已停止：已搜索 %2 个区域中的 %1 个</translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="666"/>
        <source>Searched %n region(s)</source>
        <translation>
            <numerusform>已搜索 %n 个区域</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="699"/>
        <source>No differing block yet</source>
        <translation>尚无不同的块</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="699"/>
        <source>No block differs</source>
        <translation>没有不同的块</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="709"/>
        <source>Compare With Folder of Region Files</source>
        <translation>与区域文件的文件夹比较</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="717"/>
        <source>There is no world to compare</source>
        <translation>没有可比较的世界</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="732"/>
        <source>Compared with %1</source>
        <translation>与 %1 比较</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="734"/>
        <source>OLD: %1
NEW: %2 (the open world)</source>
        <translation>旧：%1
新：%2（打开的世界）</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="772"/>
        <source>Comparing %1 of %2 regions</source>
        <translation>正在比较第 %1 个区域，共 %2 个</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="776"/>
        <source>Comparison stopped: %1 of %2 regions compared</source>
        <translation>比较已停止：已比较 %1 个区域，共 %2 个</translation>
    </message>
    <message numerus="yes">
        <location filename="../mapwindow.cpp" line="779"/>
        <source>Compared %n region(s)</source>
        <translation>
            <numerusform>已比较 %n 个区域</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="839"/>
        <source>range %1..%2</source>
        <translation>范围 %1..%2</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="845"/>
        <source>no value</source>
        <translation>无值</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="847"/>
        <location filename="../mapwindow.cpp" line="879"/>
        <source>unmatched</source>
        <translation>不匹配</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="854"/>
        <location filename="../mapwindow.cpp" line="897"/>
        <source>same</source>
        <translation>相同</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="855"/>
        <location filename="../mapwindow.cpp" line="898"/>
        <source>kind</source>
        <translation>类型</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="856"/>
        <location filename="../mapwindow.cpp" line="899"/>
        <source>bytes</source>
        <translation>字节</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="857"/>
        <location filename="../mapwindow.cpp" line="900"/>
        <source>appeared</source>
        <translation>出现</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="858"/>
        <location filename="../mapwindow.cpp" line="901"/>
        <source>vanished</source>
        <translation>消失</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="859"/>
        <source>added regions</source>
        <translation>新增的区域</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="860"/>
        <source>removed regions</source>
        <translation>删除的区域</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="891"/>
        <source>region %1: only in the other folder</source>
        <translation>区域 %1：只在另一个文件夹中</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="893"/>
        <source>only in the open world</source>
        <translation>只在打开的世界中</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="904"/>
        <source>compared: %1</source>
        <translation>比较：%1</translation>
    </message>
    <message>
        <location filename="../mapwindow.cpp" line="909"/>
        <source>region %1   block %2 (column %3, row %4)   </source>
        <translation>区域 %1   区块 %2（列 %3，行 %4）   </translation>
    </message>
</context>
<context>
    <name>zelm::viewer::RecordService</name>
    <message>
        <location filename="../recordservice.cpp" line="19"/>
        <source>no region</source>
        <translation>无区域</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="20"/>
        <source>loading…</source>
        <translation>加载中…</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="21"/>
        <source>reading…</source>
        <translation>读取中…</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="22"/>
        <source>missing (the file ends before this block)</source>
        <translation>缺失（文件在此区块之前结束）</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="23"/>
        <source>missing (%1)</source>
        <translation>缺失（%1）</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="24"/>
        <source>missing (the file changed since it was drawn)</source>
        <translation>缺失（绘制后文件已更改）</translation>
    </message>
    <message>
        <location filename="../recordservice.cpp" line="28"/>
        <source>kind %1, %2 bytes at offset %3</source>
        <translation>种类 %1，%2 字节，偏移 %3</translation>
    </message>
</context>
<context>
    <name>zelm::viewer::WorldView</name>
    <message>
        <location filename="../worldview.cpp" line="304"/>
        <source>No world is open.
Open a folder of region files (RX_RY_conv.dat) with File ▸ Open Folder… (Ctrl+O), or drop one here.</source>
        <translation>尚未打开世界。
用“文件 ▸ 打开文件夹…”（Ctrl+O）打开区域文件（RX_RY_conv.dat）所在的文件夹，或将其拖放到此处。</translation>
    </message>
    <message>
        <location filename="../worldview.cpp" line="476"/>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
</context>
</TS>
